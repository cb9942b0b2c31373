#pragma once
// The frame character sets: nine code page 437 characters per style, at positions
// 0 top-left, 1 horizontal, 2 top-right, 3 vertical, 4 bottom-left, 5 bottom-right,
// 6 left tee, 7 right tee, 8 divider line.
#include <cstdint>

constexpr int FRAME_CHAR_COUNT = 9;

enum FramePosition : uint8_t {
    FRAME_TOP_LEFT = 0,
    FRAME_HORIZONTAL = 1,
    FRAME_TOP_RIGHT = 2,
    FRAME_VERTICAL = 3,
    FRAME_BOTTOM_LEFT = 4,
    FRAME_BOTTOM_RIGHT = 5,
    FRAME_LEFT_TEE = 6,
    FRAME_RIGHT_TEE = 7,
    FRAME_DIVIDER = 8,
};

// Style 0: nine blanks; 1: single line; 2 and any other value: double line with
// single-line dividers. The string is zero-terminated after its nine characters.
const uint8_t* frame_chars(int16_t style);
