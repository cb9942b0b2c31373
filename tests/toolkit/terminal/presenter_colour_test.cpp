// Attribute bytes to SGR sequences: the colour-number swap, bright backgrounds
// or blink by adapter, bold for bright foregrounds with eight colours, exact
// VGA colours in 24-bit mode, and only the changes between two renditions.
#include <gtest/gtest.h>

#include "toolkit/terminal/tty/presenter_colour.h"
#include "toolkit/terminal/tty/tty.h"

namespace {

constexpr ColourMode C16 = ColourMode::COLOURS_16;
constexpr ColourMode C8 = ColourMode::COLOURS_8;
constexpr ColourMode C24 = ColourMode::COLOURS_24BIT;

TEST(PresenterColour, SgrFromAnUnknownState) {
    struct Case {
        uint8_t attr;
        bool bright_background;
        ColourMode mode;
        const char* sgr;
    };
    const Case cases[] = {
        {0x07, true, C16, "\x1b[0;37;40m"},
        {0x1F, true, C16, "\x1b[0;97;44m"},    // VGA blue is ANSI 4
        {0x4E, true, C16, "\x1b[0;93;41m"},    // VGA red is ANSI 1, yellow bright
        {0xF9, true, C16, "\x1b[0;94;107m"},   // bit 7: bright white background
        {0xF9, false, C16, "\x1b[0;5;94;47m"}, // bit 7: blink
        {0x8C, true, C16, "\x1b[0;91;100m"},
        {0x9F, false, C8, "\x1b[0;1;5;37;44m"},
        {0xF0, true, C8, "\x1b[0;30;47m"},     // no bright background with 8 colours
        // The Linux console: blink is its bright background, bold its bright foreground.
        {0xF0, true, ColourMode::COLOURS_CONSOLE, "\x1b[0;5;30;47m"},
        {0x8F, true, ColourMode::COLOURS_CONSOLE, "\x1b[0;1;5;37;40m"},
        {0x1F, true, ColourMode::COLOURS_CONSOLE, "\x1b[0;1;37;44m"},
        {0x07, true, C24, "\x1b[0;38;2;170;170;170;48;5;16m"},   // black: the 256-colour cube's exact entry
        {0xF0, true, C24, "\x1b[0;38;5;16;48;5;231m"},           // and white
        {0xE6, true, C24, "\x1b[0;38;2;170;85;0;48;2;255;255;85m"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_sgr(out, RENDITION_RESET, false, attr_rendition(c.attr, c.bright_background, c.mode),
                   c.mode);
        EXPECT_EQ(out, c.sgr) << std::hex << int(c.attr);
    }
}

TEST(PresenterColour, OnlyTheChangesBetweenTwoAttributes) {
    struct Case {
        uint8_t from, to;
        ColourMode mode;
        const char* sgr;
    };
    const Case cases[] = {
        {0x1F, 0x1F, C16, ""},
        {0x1F, 0x1E, C16, "\x1b[93m"},
        {0x1F, 0x2F, C16, "\x1b[42m"},
        {0x0F, 0x07, C8, "\x1b[22m"},
        {0x07, 0x0F, C8, "\x1b[1m"},
        {0x0F, 0x79, C8, "\x1b[34;47m"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_sgr(out, attr_rendition(c.from, true, c.mode), true,
                   attr_rendition(c.to, true, c.mode), c.mode);
        EXPECT_EQ(out, c.sgr) << std::hex << int(c.from) << "->" << int(c.to);
    }
}

TEST(PresenterColour, ModeAndGlyphsFromTheEnvironment) {
    struct Case {
        TtyEnvironment env;
        ColourMode mode;
        GlyphSet glyphs;
        bool linux_console;
        bool colour_erase;  // ECH and EL fill with the current background
    };
    const Case cases[] = {
        {{"xterm-256color", "", true, false}, C16, GlyphSet::UTF8, false, true},
        {{"xterm-256color", "truecolor", true, false}, C24, GlyphSet::UTF8, false, true},
        {{"tmux-256color", "24bit", false, false}, C24, GlyphSet::DEC, false, true},
        {{"linux", "", true, false}, ColourMode::COLOURS_CONSOLE, GlyphSet::UTF8, true, true},
        {{"vt220", "", false, true}, ColourMode::COLOURS_CONSOLE, GlyphSet::DEC, true, true},
        {{"xterm", "yes", true, false}, C16, GlyphSet::UTF8, false, true},
        {{"vt100", "", false, false}, C8, GlyphSet::DEC, false, false},
        {{"screen-256color", "", true, false}, C16, GlyphSet::UTF8, false, false},
        {{"screen", "", false, false}, C16, GlyphSet::DEC, false, false},
        {{"", "", false, false}, C16, GlyphSet::ASCII, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.term + " " + c.env.colorterm);
        EXPECT_EQ(tty_colour_mode(c.env), c.mode);
        EXPECT_EQ(tty_glyph_set(c.env), c.glyphs);
        EXPECT_EQ(tty_is_linux_console(c.env), c.linux_console);
        EXPECT_EQ(tty_colour_erase(c.env), c.colour_erase);
    }
}

}  // namespace
