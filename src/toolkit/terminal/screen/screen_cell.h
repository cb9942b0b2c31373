#pragma once
// The text cell of the screen: the character (code page 437) in the low byte and
// the attribute in the high byte, as a PC's colour text buffer holds it. Buffers
// of cells (saved rectangles, the video buffer) keep the character byte first.
#include <bit>
#include <cstdint>

using ScreenCell = uint16_t;

static_assert(std::endian::native == std::endian::little,
              "cell buffers are read as character byte first");

constexpr ScreenCell make_cell(uint8_t character, uint8_t attribute) {
    return static_cast<ScreenCell>(attribute << 8 | character);
}
constexpr uint8_t cell_char(ScreenCell cell) { return static_cast<uint8_t>(cell & 0xFF); }
constexpr uint8_t cell_attr(ScreenCell cell) { return static_cast<uint8_t>(cell >> 8); }

// Columns of every row; the set-up stores 80 and never asks.
constexpr uint16_t SCREEN_COLUMNS = 80;
// The most rows a screen can have (50 on a VGA with the 8x8 font).
constexpr uint16_t SCREEN_MAX_ROWS = 50;
// A blank in light grey on black: what a mode set leaves in every cell.
constexpr ScreenCell BLANK_CELL = make_cell(0x20, 0x07);
