// What the terminal layer makes of its terminal from the environment: the
// colours by $COLORTERM and $TERM's family, UTF-8 by the locale's names (not by
// whether the locale is installed), and the DEC line drawing for a VT100-class
// terminal without UTF-8, read back through a terminal emulator.
#include <gtest/gtest.h>

#include <string>

#include "vterm_screen.h"
#include "toolkit/terminal/screen/screen_cell.h"
#include "toolkit/terminal/tty/presenter.h"
#include "toolkit/terminal/tty/tty.h"

namespace {

TEST(TtyAbilities, LocaleNamesDecideUtf8) {
    struct Case {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        bool utf8;
    };
    const Case cases[] = {
        {"", "", "en_US.UTF-8", true},
        {"", "", "xx_YY.UTF-8", true},          // no such locale installed: still UTF-8
        {"", "", "de_DE.utf8", true},
        {"", "", "C.UTF-8", true},
        {"", "", "sr_RS.UTF-8@latin", true},
        {"", "", "C", false},
        {"", "", "", false},
        {"", "", "en_US.ISO-8859-1", false},
        {"C", "", "en_US.UTF-8", false},        // LC_ALL wins
        {"", "en_US.UTF-8", "C", true},         // then LC_CTYPE
        {"", "POSIX", "en_US.UTF-8", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(locale_names_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
            << c.lc_all << "|" << c.lc_ctype << "|" << c.lang;
    }
}

TEST(TtyAbilities, ColoursAndGlyphsByTerminalFamily) {
    struct Case {
        const char* term;
        const char* colorterm;
        bool utf8;
        ColourMode colours;
        GlyphSet glyphs;
    };
    const Case cases[] = {
        {"xterm-256color", "", true, ColourMode::COLOURS_16, GlyphSet::UTF8},
        {"xterm-256color", "truecolor", true, ColourMode::COLOURS_24BIT, GlyphSet::UTF8},
        {"xterm-256color", "24bit", false, ColourMode::COLOURS_24BIT, GlyphSet::DEC},
        {"xterm-direct", "", true, ColourMode::COLOURS_24BIT, GlyphSet::UTF8},
        {"xterm", "", false, ColourMode::COLOURS_16, GlyphSet::DEC},
        {"screen", "", false, ColourMode::COLOURS_16, GlyphSet::DEC},
        {"tmux-256color", "", false, ColourMode::COLOURS_16, GlyphSet::DEC},
        {"rxvt-unicode-256color", "", false, ColourMode::COLOURS_16, GlyphSet::DEC},
        {"linux", "", false, ColourMode::COLOURS_CONSOLE, GlyphSet::DEC},
        {"linux", "", true, ColourMode::COLOURS_CONSOLE, GlyphSet::UTF8},
        {"vt100", "", false, ColourMode::COLOURS_8, GlyphSet::DEC},
        {"vt220", "", false, ColourMode::COLOURS_8, GlyphSet::DEC},
        {"vt52", "", false, ColourMode::COLOURS_8, GlyphSet::ASCII},
        {"ansi", "", false, ColourMode::COLOURS_8, GlyphSet::ASCII},
        {"dumb", "", false, ColourMode::COLOURS_8, GlyphSet::ASCII},
        {"", "", false, ColourMode::COLOURS_16, GlyphSet::ASCII},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " COLORTERM=" + c.colorterm + (c.utf8 ? " UTF-8" : ""));
        TtyEnvironment env{c.term, c.colorterm, c.utf8, false};
        EXPECT_EQ(tty_colour_mode(env), c.colours);
        EXPECT_EQ(tty_glyph_set(env), c.glyphs);
    }
    // A virtual console is the Linux console whatever $TERM says.
    EXPECT_EQ(tty_colour_mode(TtyEnvironment{"xterm", "", true, true}), ColourMode::COLOURS_CONSOLE);
}

// A frame of single and double boxes, shades and text on a VT100-class
// terminal without UTF-8: the boxes come out as line drawing, the text as text.
TEST(TtyAbilities, DecLineDrawingOnAVt100ClassTerminal) {
    ScreenCell cells[25 * 80];
    for (ScreenCell& c : cells) c = make_cell(' ', 0x07);
    const uint8_t top[] = {0xDA, 0xC4, 0xBF, ' ', 0xC9, 0xCD, 0xBB, ' ', 'O', 'K', ' ', 0xB0, 0xB1, 0xB2, 0xDB};
    const uint8_t bottom[] = {0xC0, 0xC4, 0xD9, ' ', 0xC8, 0xCD, 0xBC, ' ', 0xC3, 0xC5, 0xB4, 0xBA, 0xB3};
    for (size_t i = 0; i < sizeof top; ++i) cells[80 + i] = make_cell(top[i], 0x07);
    for (size_t i = 0; i < sizeof bottom; ++i) cells[160 + i] = make_cell(bottom[i], 0x07);
    FrameSource frame{cells, 25, true, CursorState{25, 0, 6, 7}};
    PresenterState state;
    presenter_reset(state, ColourMode::COLOURS_16, GlyphSet::DEC, 25, 80);
    std::string bytes;
    presenter_render(frame, state, bytes);

    VtermScreen term(25, 80, false);
    term.feed(bytes);
    auto row_text = [&](int row, int n) {
        std::u32string text;
        for (int c = 0; c < n; ++c) text += char32_t(term.raw_cell(row, c).chars[0]);
        return text;
    };
    EXPECT_EQ(row_text(1, 15), U"┌─┐ ┌─┐ OK ▒▒▒#");
    EXPECT_EQ(row_text(2, 13), U"└─┘ └─┘ ├┼┤││");
    // Each frame leaves the terminal in its ASCII set: later text is text.
    EXPECT_GT(bytes.rfind("\x1b(B"), bytes.rfind("\x1b(0"));
    cells[400] = make_cell('x', 0x07);
    cells[401] = make_cell('q', 0x07);
    std::string more;
    presenter_render(frame, state, more);
    term.feed(more);
    EXPECT_EQ(row_text(5, 2), U"xq");
}

}  // namespace
