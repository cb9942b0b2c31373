// The PCX writer of the splash picture generator.
#include "pcx_write.h"

#include <algorithm>

namespace {

void put_u16(std::vector<uint8_t>& out, size_t at, unsigned value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

// One line of bytes as runs: a run of 2 or more, or a byte with both top bits
// set, becomes a count byte (C0h + count, at most 63) and the value.
void encode_line(const std::vector<uint8_t>& line, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < line.size()) {
        size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i]) {
            ++run;
        }
        if (run > 1 || (line[i] & 0xC0) == 0xC0) {
            out.push_back(static_cast<uint8_t>(0xC0 | run));
        }
        out.push_back(line[i]);
        i += run;
    }
}

}  // namespace

std::vector<uint8_t> pcx_write_16(int width, int height, const std::vector<uint8_t>& pixels,
                                  const std::array<std::array<uint8_t, 3>, 16>& palette) {
    // Lines are kept to an even number of bytes, as readers expect.
    const size_t bytes_per_line = ((static_cast<size_t>(width) + 15) / 16) * 2;
    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0A;   // manufacturer
    out[1] = 5;      // version: palette in the header
    out[2] = 1;      // run-length encoding
    out[3] = 1;      // bits per pixel and plane
    put_u16(out, 8, static_cast<unsigned>(width - 1));
    put_u16(out, 10, static_cast<unsigned>(height - 1));
    put_u16(out, 12, 96);
    put_u16(out, 14, 96);
    for (size_t i = 0; i < 16; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            out[16 + 3 * i + c] = palette[i][c];
        }
    }
    out[65] = 4;     // planes
    put_u16(out, 66, static_cast<unsigned>(bytes_per_line));
    put_u16(out, 68, 1);   // colour palette

    std::vector<uint8_t> line(bytes_per_line);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (unsigned plane = 0; plane < 4; ++plane) {
            std::fill(line.begin(), line.end(), 0);
            for (int x = 0; x < width; ++x) {
                if ((row[x] >> plane) & 1) {
                    line[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
                }
            }
            encode_line(line, out);
        }
    }
    return out;
}
