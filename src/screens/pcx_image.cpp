// The PCX decoder. Lines are decoded one at a time into a buffer of one line
// (all planes) and turned into RGBA at once, so the only large buffer is the
// result, and it is reserved only after the header and the amount of data have
// been checked against what the picture needs.
#include "screens/pcx_image.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint8_t PCX_MANUFACTURER = 0x0A;
constexpr uint8_t PCX_ENCODING_RLE = 1;
constexpr uint8_t PCX_VERSION_NO_PALETTE = 3;   // a 16-colour file without a palette of its own
constexpr uint8_t PCX_RUN_FLAG = 0xC0;
// One run pair (flag byte, value) stands for at most 63 bytes.
constexpr size_t PCX_RUN_MAX = 0x3F;

// The palette a 16-colour file without one of its own is shown with: the
// standard colours of a VGA text screen.
constexpr std::array<std::array<uint8_t, 3>, 16> DEFAULT_PALETTE{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The run-length stream between the header and the end of the picture data.
// A run may go on into the next line (some writers let runs cross plane and
// line ends); it is never allowed past the buffer being filled.
struct RunReader {
    const uint8_t* next;
    const uint8_t* end;
    size_t run_left = 0;
    uint8_t run_value = 0;

    // Fills n bytes; false when the data end first.
    bool fill(uint8_t* out, size_t n) {
        size_t done = 0;
        while (done < n) {
            if (run_left == 0) {
                if (next == end) {
                    return false;
                }
                uint8_t b = *next++;
                if ((b & PCX_RUN_FLAG) == PCX_RUN_FLAG) {
                    if (next == end) {
                        return false;
                    }
                    run_left = b & PCX_RUN_MAX;
                    run_value = *next++;
                    continue;   // a run of length 0 stands for nothing
                }
                run_left = 1;
                run_value = b;
            }
            size_t take = std::min(run_left, n - done);
            for (size_t i = 0; i < take; ++i) {
                out[done + i] = run_value;
            }
            done += take;
            run_left -= take;
        }
        return true;
    }
};

}  // namespace

PcxStatus pcx_decode(const uint8_t* data, size_t size, PcxImage& out) {
    out = PcxImage{};
    if (data == nullptr || size < PCX_HEADER_SIZE || data[0] != PCX_MANUFACTURER) {
        return PcxStatus::NOT_PCX;
    }
    const uint8_t version = data[1];
    const uint8_t encoding = data[2];
    const uint8_t bits = data[3];
    const uint8_t planes = data[65];
    if (encoding != PCX_ENCODING_RLE) {
        return PcxStatus::UNSUPPORTED;
    }
    const bool sixteen = bits == 1 && planes == 4;
    const bool two_fifty_six = bits == 8 && planes == 1;
    if (!sixteen && !two_fifty_six) {
        return PcxStatus::UNSUPPORTED;
    }

    const uint16_t xmin = read_u16(data + 4);
    const uint16_t ymin = read_u16(data + 6);
    const uint16_t xmax = read_u16(data + 8);
    const uint16_t ymax = read_u16(data + 10);
    const size_t bytes_per_line = read_u16(data + 66);
    if (xmax < xmin || ymax < ymin) {
        return PcxStatus::BAD_SIZE;
    }
    const uint32_t width = uint32_t(xmax - xmin) + 1;
    const uint32_t height = uint32_t(ymax - ymin) + 1;
    if (width > PCX_MAX_SIDE || height > PCX_MAX_SIDE ||
        bytes_per_line < (size_t(width) * bits + 7) / 8) {
        return PcxStatus::BAD_SIZE;
    }

    // The colours, and where the picture data end.
    std::array<std::array<uint8_t, 3>, 256> palette{};
    size_t data_end = size;
    if (two_fifty_six) {
        if (size < PCX_HEADER_SIZE + 1 + PCX_PALETTE_SIZE ||
            data[size - PCX_PALETTE_SIZE - 1] != PCX_PALETTE_MARKER) {
            return PcxStatus::NO_PALETTE;
        }
        data_end = size - PCX_PALETTE_SIZE - 1;
        const uint8_t* p = data + data_end + 1;
        for (auto& colour : palette) {
            colour = {p[0], p[1], p[2]};
            p += 3;
        }
    } else if (version == PCX_VERSION_NO_PALETTE) {
        std::copy(DEFAULT_PALETTE.begin(), DEFAULT_PALETTE.end(), palette.begin());
    } else {
        for (size_t i = 0; i < 16; ++i) {
            const uint8_t* p = data + 16 + 3 * i;
            palette[i] = {p[0], p[1], p[2]};
        }
    }

    // Every run pair gives at most 63 bytes: data too short for the picture are
    // refused before the result is reserved.
    const size_t line_bytes = bytes_per_line * planes;
    const size_t stream = data_end - PCX_HEADER_SIZE;
    if (stream * PCX_RUN_MAX < line_bytes * height) {
        return PcxStatus::TRUNCATED;
    }

    PcxImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    std::vector<uint8_t> line(line_bytes);
    RunReader reader{data + PCX_HEADER_SIZE, data + data_end};
    uint8_t* pixel = image.rgba.data();
    for (uint32_t y = 0; y < height; ++y) {
        if (!reader.fill(line.data(), line_bytes)) {
            return PcxStatus::TRUNCATED;
        }
        for (uint32_t x = 0; x < width; ++x) {
            unsigned index;
            if (sixteen) {
                const unsigned shift = 7 - (x & 7);
                index = 0;
                for (unsigned plane = 0; plane < 4; ++plane) {
                    index |= ((line[plane * bytes_per_line + x / 8] >> shift) & 1u) << plane;
                }
            } else {
                index = line[x];
            }
            pixel[0] = palette[index][0];
            pixel[1] = palette[index][1];
            pixel[2] = palette[index][2];
            pixel[3] = 0xFF;
            pixel += 4;
        }
    }
    out = std::move(image);
    return PcxStatus::OK;
}

const char* pcx_status_name(PcxStatus status) {
    switch (status) {
    case PcxStatus::OK: return "OK";
    case PcxStatus::NOT_PCX: return "NOT_PCX";
    case PcxStatus::UNSUPPORTED: return "UNSUPPORTED";
    case PcxStatus::BAD_SIZE: return "BAD_SIZE";
    case PcxStatus::TRUNCATED: return "TRUNCATED";
    case PcxStatus::NO_PALETTE: return "NO_PALETTE";
    }
    return "?";
}
