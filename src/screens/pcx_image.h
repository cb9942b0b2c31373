#pragma once
// A decoder of PCX pictures in their two palette forms: 16 colours (1 bit per
// pixel in 4 planes, palette in the header) and 256 colours (8 bits in 1 plane,
// palette of 768 bytes after a 0Ch marker at the end of the file). The result
// is RGBA, 8 bits a channel, rows top to bottom. Every input is safe to hand
// over: sizes are checked before anything is reserved, runs are clipped to the
// buffer, and a file that ends early or lies about its layout is refused.
#include <cstddef>
#include <cstdint>
#include <vector>

// Largest picture side accepted; larger ones are refused before any buffer is
// reserved, so a header cannot make the decoder ask for gigabytes.
inline constexpr uint32_t PCX_MAX_SIDE = 4096;
inline constexpr size_t PCX_HEADER_SIZE = 128;
// The 256-colour palette: its marker byte and its size after the marker.
inline constexpr uint8_t PCX_PALETTE_MARKER = 0x0C;
inline constexpr size_t PCX_PALETTE_SIZE = 768;

enum class PcxStatus : uint8_t {
    OK,
    NOT_PCX,         // shorter than a header, or not a PCX header (manufacturer, encoding)
    UNSUPPORTED,     // a bit depth / plane count other than the two forms
    BAD_SIZE,        // window ends before it starts, a side above PCX_MAX_SIDE, or a
                     // line length too short for the width
    TRUNCATED,       // the picture data end before the last line
    NO_PALETTE,      // 256 colours without the 0Ch marker and 768 bytes at the end
};

struct PcxImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;   // width * height * 4 bytes
};

// Decodes size bytes at data into out (cleared first; left empty unless OK).
PcxStatus pcx_decode(const uint8_t* data, size_t size, PcxImage& out);

// A short upper-case name of the status ("TRUNCATED"), for messages and tests.
const char* pcx_status_name(PcxStatus status);
