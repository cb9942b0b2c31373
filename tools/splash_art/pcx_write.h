#pragma once
// Writes a 16-colour PCX picture: 4 planes of 1 bit, the palette in the header,
// every plane line run-length encoded on its own.
#include <array>
#include <cstdint>
#include <vector>

// pixels: width * height indexes 0..15. width must be at most 65535.
std::vector<uint8_t> pcx_write_16(int width, int height, const std::vector<uint8_t>& pixels,
                                  const std::array<std::array<uint8_t, 3>, 16>& palette);
