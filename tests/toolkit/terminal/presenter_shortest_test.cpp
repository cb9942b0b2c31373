// The shortest bytes for a change: cursor moves relative to where the cursor
// stands, blank runs erased in their background (ECH, EL on a terminal exactly
// as wide as the screen) where that is shorter than writing them, and every
// change, read back through a terminal emulator, showing the same as a full
// redraw of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vterm_screen.h"
#include "toolkit/terminal/tty/presenter.h"

namespace {

// A 25-row screen of blanks in bright white on blue. Their foreground cannot be
// seen and is not sent, so the first character drawn later sends it.
struct Screen {
    std::vector<ScreenCell> cells = std::vector<ScreenCell>(80 * 25, make_cell(' ', 0x1F));
    CursorState cursor{25, 0, 6, 7};
    bool bright_background = true;

    FrameSource frame() const { return FrameSource{cells.data(), 25, bright_background, cursor}; }
    void put(int row, int column, const std::string& text, uint8_t attr) {
        for (size_t i = 0; i < text.size(); ++i) {
            cells[row * 80 + column + i] = make_cell(static_cast<uint8_t>(text[i]), attr);
        }
    }
};

std::string render(const Screen& screen, PresenterState& state) {
    std::string bytes;
    presenter_render(screen.frame(), state, bytes);
    return bytes;
}

std::string S(const char* bytes) { return bytes; }
std::string blanks(size_t n) { return std::string(n, ' '); }

TEST(PresenterShortest, ExactBytesOfAChange) {
    struct Case {
        const char* name;
        uint16_t term_columns;
        bool colour_erase;
        void (*before)(Screen&);  // the frame drawn first
        void (*after)(Screen&);   // the change
        std::string bytes;
    };
    auto none = [](Screen&) {};
    const Case cases[] = {
        {"blanks in another background: the colour, then ECH", 80, true, none,
         [](Screen& s) { s.put(3, 10, blanks(20), 0x4F); }, S("\x1b[4;11H\x1b[41m\x1b[20X")},
        {"twelve blanks inside a change: erased, then a move past them", 80, true, none,
         [](Screen& s) { s.put(2, 0, "ab" + blanks(12) + "cd", 0x4F); },
         S("\x1b[3H\x1b[97;41mab\x1b[12X\x1b[15Gcd")},
        {"eight blanks inside a change: written, shorter than erase and move", 80, true, none,
         [](Screen& s) { s.put(2, 0, "ab" + blanks(8) + "cd", 0x4F); },
         "\x1b[3H\x1b[97;41mab" + blanks(8) + "cd"},
        {"a run to the right edge of an 80-column terminal: EL", 80, true, none,
         [](Screen& s) { s.put(5, 70, blanks(10), 0x4F); }, S("\x1b[6;71H\x1b[41m\x1b[K")},
        {"the same on a wider terminal: ECH, the columns beyond stay untouched", 100, true, none,
         [](Screen& s) { s.put(5, 70, blanks(10), 0x4F); }, S("\x1b[6;71H\x1b[41m\x1b[10X")},
        {"blanks that blink: written, as an erase keeps no blink", 80, true,
         [](Screen& s) { s.bright_background = false; },
         [](Screen& s) { s.put(5, 70, blanks(10), 0xCF); }, "\x1b[6;71H\x1b[5;41m" + blanks(10)},
        {"blanks after the cursor that show already: the erase starts at the cursor", 80, true,
         [](Screen& s) { s.put(7, 5, "old text", 0x1F); },
         [](Screen& s) { s.put(7, 0, "x", 0x1F), s.put(7, 5, blanks(8), 0x1F); },
         S("\x1b[8Hx\x1b[K")},
        {"a terminal that does not erase in colour: blanks written", 80, false, none,
         [](Screen& s) { s.put(3, 10, blanks(20), 0x4F); }, "\x1b[4;11H\x1b[41m" + blanks(20)},
        {"the next row at the same column: a line feed", 80, true, none,
         [](Screen& s) { s.put(3, 5, "a", 0x1F), s.put(4, 6, "b", 0x1F); },
         S("\x1b[4;6H\x1b[97ma\nb")},
        {"three rows down: line feeds; ten rows: CUD", 80, true, none,
         [](Screen& s) { s.put(3, 5, "a", 0x1F), s.put(6, 6, "b", 0x1F), s.put(16, 7, "c", 0x1F); },
         S("\x1b[4;6H\x1b[97ma\n\n\nb\x1b[10Bc")},
        {"the cursor placed a row up and a few columns back: CUU and CUB", 80, true, none,
         [](Screen& s) { s.put(10, 60, "a", 0x1F), s.cursor = CursorState{9, 58, 6, 7}; },
         S("\x1b[10;59H\x1b[97m \n\x1b[Ca\x1b[A\x1b[3D\x1b[3 q\x1b[?25h")},
        // A blank shows only its background: no foreground goes out for blanks
        // and erases, unless a character on the same background follows or the
        // cursor stands on the blank.
        {"blanks in another foreground and background: only the background", 80, true, none,
         [](Screen& s) { s.put(3, 10, blanks(20), 0x4E); }, S("\x1b[4;11H\x1b[41m\x1b[20X")},
        {"blanks in another foreground alone: nothing", 80, true, none,
         [](Screen& s) { s.put(3, 10, blanks(20), 0x1E); }, ""},
        {"blanks before a character on their background: one sequence for both", 80, true, none,
         [](Screen& s) { s.put(3, 10, blanks(2) + "ab", 0x4E); }, S("\x1b[4;11H\x1b[93;41m  ab")},
        {"blanks before another background: the foreground waits for the character", 80, true,
         none, [](Screen& s) { s.put(3, 10, blanks(2), 0x4E), s.put(3, 12, "x", 0x2F); },
         S("\x1b[4;11H\x1b[41m  \x1b[97;42mx")},
        {"the cursor on a new blank: drawn in its foreground, taken for the blank before", 80,
         true, none,
         [](Screen& s) { s.put(3, 10, blanks(2), 0x4E), s.cursor = CursorState{3, 11, 6, 7}; },
         S("\x1b[4;11H\x1b[93;41m  \x1b[D\x1b[3 q\x1b[?25h")},
        {"the cursor moved onto a blank drawn without its foreground: drawn again", 80, true,
         [](Screen& s) { s.put(3, 10, blanks(2), 0x4E); },
         [](Screen& s) { s.cursor = CursorState{3, 11, 6, 7}; },
         S("\x1b[4;12H\x1b[93;41m \x1b[D\x1b[3 q\x1b[?25h")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        c.before(screen);
        PresenterState state;
        presenter_reset(state, ColourMode::COLOURS_16, GlyphSet::UTF8, 25, c.term_columns);
        state.colour_erase = c.colour_erase;
        render(screen, state);
        c.after(screen);
        EXPECT_EQ(render(screen, state), c.bytes);
        EXPECT_EQ(render(screen, state), "") << "sent again";
    }
}

// How two emulator cells differ; empty when they show the same. An erased cell
// holds no character and shows a blank. A blank's foreground and bold cannot be
// seen except where the cursor stands (`cursor_on_it`).
std::string cell_difference(const VTermScreenCell& got, const VTermScreenCell& want,
                            bool cursor_on_it) {
    auto shown = [](uint32_t ch) { return ch == 0 ? uint32_t(' ') : ch; };
    const bool ink_shows = shown(want.chars[0]) != ' ' || cursor_on_it;
    std::string out;
    if (shown(got.chars[0]) != shown(want.chars[0]) || got.width != want.width) {
        out += " character";
    }
    if (ink_shows && !vterm_color_is_equal(&got.fg, &want.fg)) {
        out += " fg";
    }
    if (!vterm_color_is_equal(&got.bg, &want.bg)) {
        out += " bg";
    }
    if ((ink_shows && got.attrs.bold != want.attrs.bold) || got.attrs.blink != want.attrs.blink ||
        got.attrs.reverse != want.attrs.reverse) {
        out += " attributes";
    }
    return out;
}

// The frames of a session: a desktop of text in several colours, a highlight
// bar moving, a help text replaced by a shorter one, a window with a frame and
// a shadow opening and closing, blanks in colours an erase cannot give.
void desktop(Screen& s) {
    for (int row = 1; row < 24; ++row) {
        s.put(row, 0, std::string(80, '\xB1'), 0x17);
    }
    s.put(0, 0, " Romwright" + blanks(70), 0x70);
    s.put(24, 0, " F1=Help  Esc=Exit" + blanks(62), 0x30);
    for (int row = 3; row < 9; ++row) {
        s.put(row, 10, blanks(45), 0x1F);
    }
    s.put(4, 12, "Verify the area", 0x1F);
    s.put(5, 12, "Save the area" + blanks(32), 0x8B);
    s.put(6, 12, "Exit", 0x1F);
    s.put(17, 5, "<Enter> to verify an area with a data file. The data file", 0x1E);
    s.put(18, 5, "must be accessible on a drive (hard disk, floppy, or network).", 0x1E);
}
void bar_moved(Screen& s) {
    s.put(5, 12, "Save the area" + blanks(32), 0x1F);
    s.put(6, 12, "Exit" + blanks(41), 0x8B);
}
void help_replaced(Screen& s) {
    s.put(17, 5, "<Enter> to leave." + blanks(40), 0x1E);
    s.put(18, 5, blanks(62), 0x1E);
}
void window_opened(Screen& s) {
    s.put(8, 20, "\xDA" + std::string(30, '\xC4') + "\xBF", 0x70);
    for (int row = 9; row < 14; ++row) {
        s.put(row, 20, "\xB3" + blanks(30) + "\xB3", 0x70);
        s.put(row, 52, "  ", 0x08);
    }
    s.put(11, 24, "Are you sure?", 0x70);
    s.put(14, 20, "\xC0" + std::string(30, '\xC4') + "\xD9", 0x70);
    s.put(14, 52, "  ", 0x08);
    s.put(15, 22, blanks(32), 0x08);
}
void strong_blanks(Screen& s) {
    s.put(20, 0, blanks(80), 0x8F);   // bright foreground: bold with eight colours
    s.put(21, 30, blanks(30), 0xCF);  // bit 7: blink where there is no bright background
    s.put(22, 79, " ", 0x20);
}

TEST(PresenterShortest, ChangesShowTheSameAsAFullRedraw) {
    struct Mode {
        const char* name;
        ColourMode mode;
        bool bright_background;
    };
    const Mode modes[] = {
        {"16 colours", ColourMode::COLOURS_16, true},
        {"16 colours, blink", ColourMode::COLOURS_16, false},
        {"24-bit colour", ColourMode::COLOURS_24BIT, true},
        {"8 colours", ColourMode::COLOURS_8, false},
        {"Linux console", ColourMode::COLOURS_CONSOLE, true},
    };
    const struct {
        const char* name;
        GlyphSet glyphs;
    } glyph_sets[] = {{"UTF-8", GlyphSet::UTF8}, {"DEC graphics", GlyphSet::DEC},
                      {"ASCII", GlyphSet::ASCII}};
    const struct {
        const char* name;
        void (*change)(Screen&);
    } steps[] = {
        {"first frame", [](Screen&) {}},
        {"bar moved", bar_moved},
        {"help replaced", help_replaced},
        {"window opened", window_opened},
        {"window closed", [](Screen& s) { desktop(s), bar_moved(s), help_replaced(s); }},
        {"blanks in bold and blink", strong_blanks},
        {"back to the desktop", desktop},
    };
    for (const Mode& mode : modes) {
        for (const auto& glyphs : glyph_sets) {
            for (uint16_t columns : {uint16_t{80}, uint16_t{100}}) {
                SCOPED_TRACE(std::string(mode.name) + ", " + glyphs.name + ", " +
                             std::to_string(columns) + " columns");
                bool utf8 = glyphs.glyphs == GlyphSet::UTF8;
                Screen screen;
                screen.bright_background = mode.bright_background;
                desktop(screen);
                PresenterState state;
                presenter_reset(state, mode.mode, glyphs.glyphs, 25, columns);
                state.colour_erase = true;
                VtermScreen term(25, columns, utf8);
                for (const auto& step : steps) {
                    SCOPED_TRACE(step.name);
                    step.change(screen);
                    screen.cursor = CursorState{uint16_t(11), uint16_t(38), 6, 7};
                    term.feed(render(screen, state));

                    // The same frame drawn whole on a fresh terminal, writing
                    // every cell.
                    PresenterState fresh;
                    presenter_reset(fresh, mode.mode, glyphs.glyphs, 25, columns);
                    VtermScreen reference(25, columns, utf8);
                    reference.feed(render(screen, fresh));

                    std::string report;
                    int wrong = 0;
                    for (int row = 0; row < 25; ++row) {
                        for (int column = 0; column < columns; ++column) {
                            std::string difference =
                                cell_difference(term.raw_cell(row, column), reference.raw_cell(row, column),
                                                row == 11 && column == 38);
                            if (!difference.empty() && ++wrong <= 5) {
                                report += "cell " + std::to_string(row) + "," +
                                          std::to_string(column) + ":" + difference + "\n";
                            }
                        }
                    }
                    EXPECT_EQ(wrong, 0) << report;
                    EXPECT_EQ(term.cursor().row, 11);
                    EXPECT_EQ(term.cursor().col, 38);
                }
            }
        }
    }
}

}  // namespace
