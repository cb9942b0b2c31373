// The three frame character sets and their choice by style.
#include "toolkit/terminal/screen/frame_chars.h"

namespace {

constexpr uint8_t FRAME_SETS[3][FRAME_CHAR_COUNT + 1] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9, 0xC3, 0xB4, 0xC4, 0},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC, 0xC7, 0xB6, 0xC4, 0},
};

}  // namespace

const uint8_t* frame_chars(int16_t style) {
    // Every style other than 0 and 1 falls through to the double-line set.
    return FRAME_SETS[style == 0 ? 0 : style == 1 ? 1 : 2];
}
