// The bytes the presenter sends: nothing when nothing changed, only the changed
// cells otherwise, cursor moves and colour changes only where needed, the
// terminal-too-small notice, and full redraws after a resize.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vterm_screen.h"
#include "toolkit/terminal/tty/presenter.h"

namespace {

// Set and reset of mode 2026, the synchronized-output marks placed around frames large enough to
// need them.
const std::string SYNC_BEGIN = "\x1b[?2026h";
const std::string SYNC_END = "\x1b[?2026l";

// A 25-row screen of blanks in one attribute, cursor parked, drawn once. The
// foreground of blanks cannot be seen and is not sent, so the first character
// drawn later sends it.
struct Drawn {
    // There is room for 50 rows of 80 although rows starts at 25, so a test can grow the screen to
    // 50 rows without resizing the vector.
    std::vector<ScreenCell> cells = std::vector<ScreenCell>(80 * 50, make_cell(' ', 0x1F));
    uint16_t rows = 25;
    CursorState cursor{25, 0, 6, 7};
    PresenterState state;

    // The first render's bytes are thrown away, so each test starts from a screen already drawn
    // and sees only the next frame.
    explicit Drawn(ColourMode mode = ColourMode::COLOURS_16, uint16_t term_rows = 25,
                   uint16_t term_columns = 80) {
        presenter_reset(state, mode, GlyphSet::UTF8, term_rows, term_columns);
        render();
    }
    FrameSource frame() const { return FrameSource{cells.data(), rows, true, cursor}; }
    std::string render() {
        std::string bytes;
        presenter_render(frame(), state, bytes);
        return bytes;
    }
    // Writes text with a stride of 80 cells per row. Callers keep column plus length within 80,
    // because more would run into the next row.
    void put(int row, int column, const std::string& text, uint8_t attr = 0x1F) {
        for (size_t i = 0; i < text.size(); ++i) {
            cells[row * 80 + column + i] = make_cell(static_cast<uint8_t>(text[i]), attr);
        }
    }
};

// The search resumes one byte after each hit, so overlapping matches count too. With a
// one-character needle, this counts the cells of that character that were sent.
size_t count_of(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

std::string S(const char* bytes) { return bytes; }

// Each case changes a freshly drawn screen and checks the exact bytes, then renders again and
// expects nothing, which shows the presenter recorded what it sent. For "X" at row 5, column 10,
// the output is the 1-based move ESC[6;11H, then 97m because the blanks never sent their
// foreground, then the character.
TEST(PresenterRender, ExactBytesOfSmallChanges) {
    struct Case {
        const char* name;
        void (*change)(Drawn&);
        std::string bytes;
    };
    const Case cases[] = {
        {"nothing changed: nothing sent", [](Drawn&) {}, ""},
        {"one character: a move and the character", [](Drawn& d) { d.put(5, 10, "X"); },
         S("\x1b[6;11H\x1b[97mX")},
        {"one attribute: only the colour that changed",
         [](Drawn& d) { d.put(5, 10, " ", 0x2F); },
         S("\x1b[6;11H\x1b[42m ")},
        {"a blank's foreground alone: nothing to show", [](Drawn& d) { d.put(5, 10, " ", 0x1E); },
         ""},
        {"two changes a short gap apart: the gap is written again",
         [](Drawn& d) { d.put(0, 0, "a"), d.put(0, 3, "d"); },
         S("\x1b[H\x1b[97ma  d")},
        {"two changes far apart on a row: a column move",
         [](Drawn& d) { d.put(3, 0, "a"), d.put(3, 40, "b"); },
         S("\x1b[4H\x1b[97ma\x1b[41Gb")},
        {"a change at the start of the next row: CR LF",
         [](Drawn& d) { d.put(3, 79, "a"), d.put(4, 0, "b"); },
         S("\x1b[4;80H\x1b[97ma\r\nb")},
        {"the cursor shown on a blank: the blank drawn in its foreground, block shape, "
         "made visible",
         [](Drawn& d) { d.cursor = CursorState{5, 10, 3, 7}; },
         S("\x1b[6;11H\x1b[97m \x1b[D\x1b[1 q\x1b[?25h")},
        {"a glyph that may draw wide: the next cell is positioned again",
         [](Drawn& d) { d.put(2, 5, "\x03x"); },
         S("\x1b[3;6H\x1b[97m\xe2\x99\xa5\x1b[7Gx")},
        {"runs of one attribute: colours set once per run, only what changes",
         [](Drawn& d) { d.put(4, 2, "Save", 0x8F), d.put(5, 2, "Exit", 0xF9); },
         S("\x1b[5;3H\x1b[97;100mSave\n\x1b[3G\x1b[94;107mExit")},
        // A frame of more than a few hundred bytes comes between
        // synchronized-output marks, so that the terminal shows it whole; a
        // smaller one goes without.
        {"a frame of 70 cells: no marks",
         [](Drawn& d) { d.put(9, 0, std::string(70, 'z').c_str()); },
         "\x1b[10H\x1b[97m" + std::string(70, 'z')},
        {"a frame of four full rows: between the marks",
         [](Drawn& d) {
             // Four rows of 80 are 320 changed cells, enough to call for the marks, while the
             // 70-cell case stays without them.
             for (int row = 9; row < 13; ++row) d.put(row, 0, std::string(80, 'z').c_str());
         },
         SYNC_BEGIN + "\x1b[10H\x1b[97m" + std::string(80, 'z') + "\r\n" + std::string(80, 'z') +
             "\r\n" + std::string(80, 'z') + "\r\n" + std::string(80, 'z') + SYNC_END},
        {"a NUL cell shows as a blank", [](Drawn& d) { d.cells[0] = make_cell(0, 0x4F); },
         S("\x1b[H\x1b[41m ")},
    };
    for (const Case& c : cases) {
        Drawn drawn;
        c.change(drawn);
        EXPECT_EQ(drawn.render(), c.bytes) << c.name;
        EXPECT_EQ(drawn.render(), "") << c.name << " (sent again)";
    }
}

// A single changed cell must cost at most 32 bytes in every mode, 24-bit colour included.
TEST(PresenterRender, OneCellChangeStaysSmallInEachColourMode) {
    for (ColourMode mode :
         {ColourMode::COLOURS_16, ColourMode::COLOURS_8, ColourMode::COLOURS_24BIT}) {
        Drawn drawn(mode);
        // A character and its foreground, in the middle of the screen.
        drawn.put(12, 40, "K", 0x1E);
        size_t limit = 32;
        EXPECT_LE(drawn.render().size(), limit) << int(mode);
    }
}

TEST(PresenterRender, FirstFrameClearsAndSendsEveryCell) {
    PresenterState state;
    presenter_reset(state, ColourMode::COLOURS_16, GlyphSet::UTF8, 25, 80);
    std::vector<ScreenCell> cells(80 * 25, make_cell('.', 0x07));
    std::string bytes;
    presenter_render(FrameSource{cells.data(), 25, true, {25, 0, 6, 7}}, state, bytes);
    // rfind from position 0 matches only at the start, so this checks that the frame begins with
    // the sync mark, an attribute reset and a clear. The 2000 dots are all 25×80 cells.
    EXPECT_EQ(bytes.rfind(SYNC_BEGIN + "\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_EQ(count_of(bytes, "."), 2000u);
    EXPECT_EQ(bytes.substr(bytes.size() - SYNC_END.size()), SYNC_END);
}

TEST(PresenterRender, SmallTerminalGetsOneNoticeThenARedrawWhenLargeEnough) {
    Drawn drawn(ColourMode::COLOURS_16, 20, 60);
    // The notice went out with the first frame; nothing follows it.
    drawn.put(1, 1, "changed");
    // The 20×60 terminal is smaller than the 25×80 screen, and the notice went out with the
    // constructor's frame. Screen changes send nothing while the terminal stays too small.
    EXPECT_EQ(drawn.render(), "");

    // At 24×79 the terminal is still too small, but the resize resends the notice once. Fed to an
    // emulator, it leaves the cursor hidden, the first row holding the notice text and the second
    // row erased.
    presenter_resize(drawn.state, 24, 79);
    std::string notice = drawn.render();
    std::string text = presenter_notice(25, 24, 79);
    EXPECT_NE(notice.find(text.substr(0, 79)), std::string::npos);
    EXPECT_EQ(drawn.render(), "");

    VtermScreen term(24, 79);
    term.feed(notice);
    EXPECT_FALSE(term.modes().cursor_visible);
    EXPECT_EQ(term.raw_cell(0, 0).chars[0], uint32_t(text[0]));
    EXPECT_EQ(term.raw_cell(1, 0).chars[0], 0u);

    // At 25×80 the next frame clears and redraws all 2000 cells: 1993 blanks plus the 7 letters of
    // "changed", which were written while the terminal was too small.
    presenter_resize(drawn.state, 25, 80);
    std::string redraw = drawn.render();
    EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(redraw.find("changed"), std::string::npos);
    EXPECT_EQ(count_of(redraw, " ") + std::string("changed").size(), 2000u);
}

TEST(PresenterRender, NoticeIsClippedToANarrowTerminal) {
    Drawn drawn(ColourMode::COLOURS_16, 5, 10);
    // Resizing to the unchanged size still makes the next frame send the notice, cut to the 10
    // columns, with the cursor left on the first row.
    presenter_resize(drawn.state, 5, 10);
    std::string bytes = drawn.render();
    VtermScreen term(5, 10);
    term.feed(bytes);
    std::string first_row;
    for (int c = 0; c < 10; ++c) {
        first_row += static_cast<char>(term.raw_cell(0, c).chars[0]);
    }
    EXPECT_EQ(first_row, presenter_notice(25, 5, 10).substr(0, 10));
    EXPECT_EQ(term.cursor().row, 0);
}

TEST(PresenterRender, MoreRowsOnTheSameTerminalRedrawsFully) {
    Drawn drawn(ColourMode::COLOURS_16, 50, 80);
    // The terminal already had 50 rows. Raising the screen from 25 to 50 rows forces a clear and a
    // redraw of all 4000 cells.
    drawn.rows = 50;
    drawn.cursor.row = 50;
    std::string bytes = drawn.render();
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(count_of(bytes, " "), 4000u);
}

}  // namespace
