// Build step: draws the splash picture and writes it as a 16-colour PCX file.
// Usage: make_splash OUTPUT.pcx
#include <cstdio>

#include "pcx_write.h"
#include "splash_art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_splash OUTPUT.pcx\n");
        return 2;
    }
    ArtPicture art = splash_art();
    std::vector<uint8_t> file = pcx_write_16(ART_WIDTH, ART_HEIGHT, art.pixels, art.palette);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
