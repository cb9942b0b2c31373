// Fuzzes the PCX decoder with whole files. Checked: a decoded picture has the
// size its header gives within the limits and one opaque RGBA pixel per
// position; a refused one leaves nothing behind. The sanitizers catch any read
// or write outside the input and the buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "screens/pcx_image.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PcxImage image;
    image.width = 1;
    image.rgba.assign(8, 0);
    PcxStatus status = pcx_decode(data, size, image);
    if (status != PcxStatus::OK) {
        check(image.width == 0 && image.height == 0 && image.rgba.empty());
        return 0;
    }
    check(size >= PCX_HEADER_SIZE);
    check(image.width >= 1 && image.width <= PCX_MAX_SIDE);
    check(image.height >= 1 && image.height <= PCX_MAX_SIDE);
    check(image.width == uint32_t(data[8] | data[9] << 8) - uint32_t(data[4] | data[5] << 8) + 1);
    check(image.rgba.size() == size_t(image.width) * image.height * 4);
    for (size_t i = 3; i < image.rgba.size(); i += 4) check(image.rgba[i] == 0xFF);
    return 0;
}
