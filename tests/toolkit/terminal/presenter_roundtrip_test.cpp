// The writer round trip: a buffer rendered by the presenter and read back by a
// terminal emulator shows every cell's character and colours, in each colour
// mode; later frames send only what changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vterm_screen.h"
#include "toolkit/terminal/tty/cp437.h"
#include "toolkit/terminal/tty/presenter.h"

namespace {

// ANSI colour number of each VGA colour's low three bits (red and blue swap).
constexpr int VGA_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// RGB values of the 16 VGA colours. The table is indexed by the 4-bit foreground, or by the
// background plus 8 when that background is bright.
constexpr uint32_t VGA_RGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A test screen of 80-column rows whose cursor starts parked at row == rows, below the last row.
struct Screen {
    std::vector<ScreenCell> cells;
    uint16_t rows;
    bool bright_background;
    CursorState cursor{25, 0, 6, 7};

    Screen(uint16_t rows_, bool bright) : cells(rows_ * 80), rows(rows_), bright_background(bright) {
        cursor.row = rows_;
        // Every character and every attribute, in changing pairs.
        for (size_t i = 0; i < cells.size(); ++i) {
            // The character runs through 0–255 every 256 cells while the attribute steps by 37, an
            // odd number that reaches all 256 values. Adding i / 256 shifts the pairing in each
            // block, so cell 1 is character 1 in attribute 37 and cell 257 is character 1 in
            // attribute 38.
            cells[i] = make_cell(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 37 + i / 256));
        }
    }
    FrameSource frame() const { return FrameSource{cells.data(), rows, bright_background, cursor}; }
};

// Returns empty when the emulator holds the colour as the expected palette index; otherwise it
// names the colour and what differs.
std::string indexed_mismatch(const char* what, const VTermColor& colour, int index) {
    if (!VTERM_COLOR_IS_INDEXED(&colour)) {
        return std::string(" ") + what + " not indexed";
    }
    if (colour.indexed.idx != index) {
        return std::string(" ") + what + " " + std::to_string(colour.indexed.idx) + " not " +
               std::to_string(index);
    }
    return "";
}

std::string rgb_mismatch(const char* what, const VTermColor& colour, uint32_t rgb) {
    // Black and white come as the 256-colour cube's exact entries 16 and 231.
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        bool exact = (colour.indexed.idx == 16 && rgb == 0x000000) || (colour.indexed.idx == 231 && rgb == 0xFFFFFF);
        // Any other index, or either of these two indexes standing for a different wanted colour,
        // is reported, since 24-bit mode must give each VGA colour exactly.
        return exact ? "" : std::string(" ") + what + " indexed, not an exact colour";
    }
    if (!VTERM_COLOR_IS_RGB(&colour)) {
        return std::string(" ") + what + " not RGB";
    }
    // Packs the emulator's channels as 0xRRGGBB to compare them with VGA_RGB.
    uint32_t got = uint32_t(colour.rgb.red) << 16 | uint32_t(colour.rgb.green) << 8 | colour.rgb.blue;
    return got == rgb ? "" : std::string(" ") + what + " RGB differs";
}

// How the emulator's cell differs from the buffer's; empty when it shows it right.
// The foreground (and bold, the bright foreground of eight colours) of a blank
// cannot be seen, so it is compared only where `ink_shows`: a character, or a
// blank the cursor stands on.
std::string cell_mismatch(const VTermScreenCell& shown, ScreenCell cell, bool bright_background,
                          ColourMode mode, GlyphSet glyphs, bool cursor_on_it) {
    uint8_t ch = cell_char(cell);
    uint8_t attr = cell_attr(cell);
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    bool bit7 = (attr & 0x80) != 0;
    // Bit 7 adds 8 to the background only when bright backgrounds are on. For example, 0xF9 gives
    // foreground 9 and background 7, and with bright backgrounds in 16 colours the expected
    // indexes are 12 and 15.
    int bright_bg = bit7 && bright_background ? 8 : 0;
    uint32_t want_char = glyphs == GlyphSet::UTF8 ? uint32_t(cp437_to_unicode(ch))
                                                  : static_cast<uint8_t>(cp437_ascii(ch));
    std::string out;
    uint32_t got_char = shown.chars[0] == 0 ? uint32_t(' ') : shown.chars[0];  // 0: erased
    // A width other than 1 means the emulator did not draw the glyph in a single cell.
    if (got_char != want_char || shown.width != 1) {
        out += " character";
    }
    const bool ink_shows = want_char != ' ' || cursor_on_it;
    // The Linux console shows a bright background through blink.
    bool blink = mode == ColourMode::COLOURS_CONSOLE ? bit7 : bit7 && !bright_background;
    if (bool(shown.attrs.blink) != blink) {
        out += " blink";
    }
    switch (mode) {
    case ColourMode::COLOURS_16:
        // In sixteen colours the bright foreground is the ANSI index plus 8, and bold must stay
        // off.
        out += ink_shows ? indexed_mismatch("fg", shown.fg, VGA_TO_ANSI[fg & 7] + (fg & 8)) : "";
        out += indexed_mismatch("bg", shown.bg, VGA_TO_ANSI[bg] + bright_bg);
        out += ink_shows && shown.attrs.bold ? " bold" : "";
        break;
    case ColourMode::COLOURS_8:
    case ColourMode::COLOURS_CONSOLE:
        // Bright foregrounds are bold; a bright background has no form.
        out += ink_shows ? indexed_mismatch("fg", shown.fg, VGA_TO_ANSI[fg & 7]) : "";
        out += indexed_mismatch("bg", shown.bg, VGA_TO_ANSI[bg]);
        out += ink_shows && bool(shown.attrs.bold) != ((fg & 8) != 0) ? " bold" : "";
        break;
    case ColourMode::COLOURS_24BIT:
        out += ink_shows ? rgb_mismatch("fg", shown.fg, VGA_RGB[fg]) : "";
        // In 24-bit mode the background uses the upper half of VGA_RGB when bright_bg is 8.
        out += rgb_mismatch("bg", shown.bg, VGA_RGB[bg + bright_bg]);
        out += ink_shows && shown.attrs.bold ? " bold" : "";
        break;
    }
    return out;
}

// Every cell of the screen as the emulator shows it: character and colours.
void expect_cells_match(const VtermScreen& term, const Screen& screen, ColourMode mode,
                        GlyphSet glyphs) {
    std::string report;
    int wrong = 0;
    // Only the 80 columns of the screen's own rows are compared. The rest of a larger terminal is
    // checked in its own test.
    for (int row = 0; row < screen.rows; ++row) {
        for (int column = 0; column < 80; ++column) {
            ScreenCell cell = screen.cells[row * 80 + column];
            // The cursor counts as being on a cell only when its row and column match and bit 0x20
            // of its start line is clear, since the cursor test shows that bit hides it. The
            // parked row == rows never matches.
            bool cursor_on_it = (screen.cursor.start_line & 0x20) == 0 &&
                                screen.cursor.row == row && screen.cursor.column == column;
            std::string mismatch = cell_mismatch(term.raw_cell(row, column), cell,
                                                 screen.bright_background, mode, glyphs,
                                                 cursor_on_it);
            // Every mismatch is counted, but only the first five are described, so a failure stays
            // readable.
            if (!mismatch.empty() && ++wrong <= 5) {
                report += "cell " + std::to_string(row) + "," + std::to_string(column) + " (" +
                          std::to_string(cell_char(cell)) + "/" + std::to_string(cell_attr(cell)) +
                          "):" + mismatch + "\n";
            }
        }
    }
    EXPECT_EQ(wrong, 0) << report;
}

struct ModeCase {
    const char* name;
    ColourMode mode;
    bool bright_background;
    size_t bytes_per_changed_cell;  // bound on the bytes of a later frame per changed cell
};

// 24-bit colour gets a larger per-cell bound because its colour sequences are longer. The console
// is tried only with bright backgrounds.
const ModeCase MODE_CASES[] = {
    {"16 colours, bright backgrounds", ColourMode::COLOURS_16, true, 32},
    {"16 colours, blink", ColourMode::COLOURS_16, false, 32},
    {"24-bit colour, bright backgrounds", ColourMode::COLOURS_24BIT, true, 64},
    {"24-bit colour, blink", ColourMode::COLOURS_24BIT, false, 64},
    {"8 colours, bright backgrounds", ColourMode::COLOURS_8, true, 32},
    {"8 colours, blink", ColourMode::COLOURS_8, false, 32},
    {"Linux console, bright backgrounds", ColourMode::COLOURS_CONSOLE, true, 32},
};

// Each mode is tried at 25 and 50 rows. The full first frame must reproduce every cell. A
// following frame with three changes must stay small and still leave every cell right.
TEST(PresenterRoundTrip, EveryCellInEachColourMode) {
    for (const ModeCase& c : MODE_CASES) {
        SCOPED_TRACE(c.name);
        for (uint16_t rows : {uint16_t{25}, uint16_t{50}}) {
            Screen screen(rows, c.bright_background);
            VtermScreen term(rows, 80);
            PresenterState state;
            presenter_reset(state, c.mode, GlyphSet::UTF8, rows, 80);
            std::string bytes;
            presenter_render(screen.frame(), state, bytes);
            term.feed(bytes);
            expect_cells_match(term, screen, c.mode, GlyphSet::UTF8);

            // A few scattered changes: a character, an attribute, both.
            screen.cells[0] = make_cell('Z', 0x1F);
            // The character stays the same and only the attribute changes, so only colours need
            // sending.
            screen.cells[80 * 7 + 40] = make_cell(cell_char(screen.cells[80 * 7 + 40]), 0xCE);
            // The last cell of the screen, at the corner farthest from cell 0.
            screen.cells[80 * rows - 1] = make_cell(0xDB, 0x4A);
            bytes.clear();
            presenter_render(screen.frame(), state, bytes);
            // The bound is three changed cells, each within the mode's per-cell limit, plus 16
            // bytes.
            EXPECT_LE(bytes.size(), 16 + 3 * c.bytes_per_changed_cell) << rows << " rows";
            term.feed(bytes);
            expect_cells_match(term, screen, c.mode, GlyphSet::UTF8);
        }
    }
}

// Fills one row from column from up to, but not including, column to.
void put(Screen& s, int row, int from, int to, uint8_t ch, uint8_t attr) {
    for (int col = from; col < to; ++col) s.cells[row * 80 + col] = make_cell(ch, attr);
}

// Blanks in every attribute, their foreground sent only where it shows: the
// cursor stepping onto blanks drawn before, blanks changing only their
// foreground under it and beside it, an erase to the edge passing over the
// blank the cursor stood on, in each colour mode.
TEST(PresenterRoundTrip, BlanksShowTheirBackgroundAndTheCursorItsForeground) {
    for (const ModeCase& c : MODE_CASES) {
        SCOPED_TRACE(c.name);
        Screen screen(25, c.bright_background);
        for (size_t i = 0; i < screen.cells.size(); ++i) {
            // Runs of blanks, with a character now and then.
            uint8_t ch = i % 13 == 0 ? 'x' : (i % 3 == 0 ? 0 : ' ');
            // The attribute changes every 5 cells, stepping by 29, so runs of blanks cross
            // attribute changes.
            screen.cells[i] = make_cell(ch, static_cast<uint8_t>(i / 5 * 29));
        }
        VtermScreen term(25, 80);
        PresenterState state;
        presenter_reset(state, c.mode, GlyphSet::UTF8, 25, 80);
        // colour_erase is forced on so the presenter may fill blanks by erasing in the current
        // background; the emulator must still show each blank's colour.
        state.colour_erase = true;
        const struct {
            const char* name;
            void (*change)(Screen&);
        } steps[] = {
            {"first frame", [](Screen&) {}},
            {"cursor on a blank", [](Screen& s) { s.cursor = CursorState{3, 7, 6, 7}; }},
            {"its foreground changed", [](Screen& s) { s.cells[3 * 80 + 7] ^= 0x0500; }},
            {"the next one's foreground changed, cursor on it",
             [](Screen& s) { s.cells[3 * 80 + 8] ^= 0x0900, s.cursor = CursorState{3, 8, 3, 7}; }},
            {"foregrounds of a whole row changed, cursor below",
             [](Screen& s) {
                 for (int col = 0; col < 80; ++col) s.cells[10 * 80 + col] ^= 0x0300;
                 s.cursor = CursorState{11, 40, 6, 7};
             }},
            {"cursor onto that row", [](Screen& s) { s.cursor = CursorState{10, 41, 6, 7}; }},
            {"cursor parked", [](Screen& s) { s.cursor = CursorState{25, 0, 6, 7}; }},
            {"cursor on a blank at the right edge",
             [](Screen& s) {
                 put(s, 24, 60, 79, 'x', 0x1E), put(s, 24, 79, 80, ' ', 0x1E);
                 s.cursor = CursorState{24, 79, 6, 7};
             }},
            {"the row's end blank in another foreground, cursor parked",
             [](Screen& s) {
                 put(s, 23, 0, 1, 'y', 0x1C), put(s, 24, 60, 79, ' ', 0x1A);
                 s.cursor = CursorState{25, 0, 6, 7};
             }},
            {"cursor back on the edge", [](Screen& s) { s.cursor = CursorState{24, 79, 6, 7}; }},
        };
        // The steps run in order on one presenter state and one emulator, so each frame is drawn
        // over what the previous steps left.
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            step.change(screen);
            std::string bytes;
            presenter_render(screen.frame(), state, bytes);
            term.feed(bytes);
            expect_cells_match(term, screen, c.mode, GlyphSet::UTF8);
        }
    }
}

TEST(PresenterRoundTrip, AsciiFallbackWithoutUtf8) {
    Screen screen(25, true);
    VtermScreen term(25, 80, false);
    PresenterState state;
    presenter_reset(state, ColourMode::COLOURS_16, GlyphSet::ASCII, 25, 80);
    std::string bytes;
    presenter_render(screen.frame(), state, bytes);
    for (char ch : bytes) {
        ASSERT_EQ(static_cast<unsigned char>(ch) & 0x80, 0) << "a byte outside ASCII";
    }
    term.feed(bytes);
    expect_cells_match(term, screen, ColourMode::COLOURS_16, GlyphSet::ASCII);
}

TEST(PresenterRoundTrip, LargerTerminalShowsTheScreenTopLeftAndBlankElsewhere) {
    Screen screen(25, true);
    VtermScreen term(30, 100);
    // What a previous program left behind.
    term.feed("\x1b[41m\x1b[2J\x1b[28;90Hjunk");
    PresenterState state;
    presenter_reset(state, ColourMode::COLOURS_16, GlyphSet::UTF8, 30, 100);
    std::string bytes;
    presenter_render(screen.frame(), state, bytes);
    term.feed(bytes);
    expect_cells_match(term, screen, ColourMode::COLOURS_16, GlyphSet::UTF8);
    // The cells to the right of the screen, below it, on the junk and in the bottom-left corner
    // must all end up erased in the default background.
    for (VTermPos pos : {VTermPos{0, 80}, VTermPos{24, 99}, VTermPos{27, 89}, VTermPos{29, 0}}) {
        VTermScreenCell cell = term.raw_cell(pos.row, pos.col);
        EXPECT_EQ(cell.chars[0], 0u) << pos.row << "," << pos.col;
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << pos.row << "," << pos.col;
    }
}

// The start line picks the shape: 0 or 3 gives a block and 6 an underline. A parked row, or bit
// 0x20 in the start line, hides the cursor. Position and shape are checked only while the cursor
// shows.
TEST(PresenterRoundTrip, CursorPositionShapeAndVisibility) {
    struct Step {
        const char* name;
        CursorState cursor;
        bool visible;
        int shape;
    };
    const Step steps[] = {
        {"tall cursor: block", {5, 10, 3, 7}, true, VTERM_PROP_CURSORSHAPE_BLOCK},
        {"low cursor: underline", {5, 11, 6, 7}, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},
        {"parked below the last row: hidden", {25, 0, 6, 7}, false, 0},
        {"back on the screen", {24, 79, 6, 7}, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},
        {"disabled by its shape: hidden", {3, 3, 0x20, 0x07}, false, 0},
        {"block again", {0, 0, 0, 7}, true, VTERM_PROP_CURSORSHAPE_BLOCK},
    };
    Screen screen(25, true);
    VtermScreen term(25, 80);
    PresenterState state;
    presenter_reset(state, ColourMode::COLOURS_16, GlyphSet::UTF8, 25, 80);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        screen.cursor = step.cursor;
        std::string bytes;
        presenter_render(screen.frame(), state, bytes);
        term.feed(bytes);
        EXPECT_EQ(term.modes().cursor_visible, step.visible);
        if (step.visible) {
            EXPECT_EQ(term.cursor().row, step.cursor.row);
            EXPECT_EQ(term.cursor().col, step.cursor.column);
            EXPECT_EQ(term.modes().cursor_shape, step.shape);
        }
    }
}

}  // namespace
