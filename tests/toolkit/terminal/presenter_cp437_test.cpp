// Code page 437 on the terminal: the Unicode table, its UTF-8 form, the ASCII
// stand-ins, and the way back for typed characters.
#include <gtest/gtest.h>

#include <cctype>

#include "toolkit/terminal/tty/cp437.h"

namespace {

TEST(Cp437, KnownCharacters) {
    struct Case {
        uint8_t byte;
        char32_t unicode;
        const char* utf8;
        char ascii;
    };
    const Case cases[] = {
        {0x00, U' ', " ", ' '},           // NUL shows as a blank
        {0x01, U'☺', "\xe2\x98\xba", '@'},
        {0x0D, U'♪', "\xe2\x99\xaa", '*'},
        {0x1F, U'▼', "\xe2\x96\xbc", 'v'},
        {0x41, U'A', "A", 'A'},
        {0x7F, U'⌂', "\xe2\x8c\x82", '^'},
        {0x81, U'ü', "\xc3\xbc", 'u'},
        {0xB0, U'░', "\xe2\x96\x91", ':'},
        {0xB3, U'│', "\xe2\x94\x82", '|'},
        {0xC4, U'─', "\xe2\x94\x80", '-'},
        {0xC9, U'╔', "\xe2\x95\x94", '+'},
        {0xCD, U'═', "\xe2\x95\x90", '='},
        {0xDB, U'█', "\xe2\x96\x88", '#'},
        {0xE1, U'ß', "\xc3\x9f", 'B'},
        {0xFE, U'■', "\xe2\x96\xa0", '#'},
        {0xFF, U'\u00A0', "\xc2\xa0", ' '},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437_to_unicode(c.byte), c.unicode) << int(c.byte);
        const Cp437Glyph& glyph = cp437_glyph(c.byte);
        EXPECT_EQ(std::string(glyph.utf8, glyph.length), c.utf8) << int(c.byte);
        EXPECT_EQ(cp437_ascii(c.byte), c.ascii) << int(c.byte);
    }
}

TEST(Cp437, EveryByteHasAPrintableStandInAndAValidGlyph) {
    for (int b = 0; b < 256; ++b) {
        uint8_t byte = static_cast<uint8_t>(b);
        EXPECT_TRUE(std::isprint(static_cast<unsigned char>(cp437_ascii(byte)))) << b;
        const Cp437Glyph& glyph = cp437_glyph(byte);
        char32_t cp = cp437_to_unicode(byte);
        size_t want_length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
        EXPECT_EQ(glyph.length, want_length) << b;
        // Only the PC glyphs of the control range may draw wide in some fonts.
        EXPECT_EQ(glyph.maybe_wide, (b >= 0x01 && b <= 0x1F) || b == 0x7F) << b;
    }
}

TEST(Cp437, TypedCharactersMapBack) {
    for (int b = 0x20; b < 256; ++b) {
        if (b == 0x7F) {
            continue;
        }
        EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(b))), b) << b;
    }
    // Characters the page lacks, and the control glyphs, have no byte.
    for (char32_t cp : {U'€', U'☺', U'⌂', U'\u4E2D', char32_t{0x10FFFF}}) {
        EXPECT_EQ(cp437_from_unicode(cp), 0) << uint32_t(cp);
    }
}

}  // namespace
