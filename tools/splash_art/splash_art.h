#pragma once
// The splash picture, drawn in code: 640 x 480 pixels in 16 colours of its own
// palette (a blue gradient, a FLASH chip on a circuit board, the title).
#include <array>
#include <cstdint>
#include <vector>

inline constexpr int ART_WIDTH = 640;
inline constexpr int ART_HEIGHT = 480;

struct ArtPicture {
    std::array<std::array<uint8_t, 3>, 16> palette;
    std::vector<uint8_t> pixels;   // ART_WIDTH * ART_HEIGHT palette indexes, rows top to bottom
};

ArtPicture splash_art();
