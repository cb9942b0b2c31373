#pragma once
// Code page 437, the screen's character set, and the terminal's: one 256-entry
// table from each byte to a Unicode character (01h-1Fh are the PC's glyphs
// ☺ .. ▼, 7Fh is ⌂, NUL shows as a blank), the same table in UTF-8 bytes for the
// writer, an ASCII fallback for terminals whose locale is not UTF-8, and the way
// back from Unicode for the input side.
#include <cstdint>

struct Cp437Glyph {
    char utf8[4];      // the UTF-8 bytes of the character
    uint8_t length;    // 1 to 3
    bool maybe_wide;   // some fonts draw it two columns wide (emoji-like symbols):
                       // the writer positions the cursor again after it
};

// The Unicode character of a code page 437 byte.
char32_t cp437_to_unicode(uint8_t byte);
// The UTF-8 form of a code page 437 byte.
const Cp437Glyph& cp437_glyph(uint8_t byte);
// A printable ASCII character that stands for the byte on a terminal without UTF-8.
char cp437_ascii(uint8_t byte);
// The character of the DEC special graphics set (what a VT100-class terminal
// draws for it after ESC ( 0) that stands for the byte, or 0 when the set has
// none. Double and mixed frame lines become the single line of the same shape.
char cp437_dec_graphics(uint8_t byte);
// The code page 437 byte of a Unicode character, or 0 when the page has none.
// Control characters (below 20h and 7Fh) are not mapped back to the glyphs.
uint8_t cp437_from_unicode(char32_t code_point);
