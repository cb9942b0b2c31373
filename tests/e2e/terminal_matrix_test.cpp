// The whole program on the terminals it meets: each kind of terminal (by TERM,
// COLORTERM and the locale), monochrome, 43 and 50 rows, and a terminal that
// shrinks below 80 x 25 and grows back while a dialog shows. Each run checks
// the MAIN MENU's picture and colours, one dialog, the way back and Exit, and
// that the terminal is given back as it was found.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "support/temp_machine.h"

namespace {

// How frames reach the screen: UTF-8 box drawing, the DEC special graphics set
// (single lines only, as libvterm shows them), or ASCII stand-ins.
enum class Glyphs { UTF8, DEC, ASCII };

struct TerminalCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> unset_env;
    std::vector<std::string> options;   // "/m", "/t"
    int rows;                           // the terminal's rows
    Glyphs glyphs;
    // A cell of the MAIN MENU's frame as the terminal shows it.
    E2eColor frame_fg;
    E2eColor frame_bg;
    bool frame_bold;
    bool frame_blink;
    // While the dialog shows, the terminal shrinks to this size and grows back
    // (0 rows: it keeps its size).
    int shrink_rows = 0;
    int shrink_cols = 0;
};

// The MAIN MENU's frame: bright blue on bright cyan where there are 16 colours or
// more; bold blue on cyan with 8 (bright through bold, the Linux console's bright
// background through blink); white on black in monochrome.
constexpr E2eColor IDX_BLUE = e2e_indexed(4), IDX_CYAN = e2e_indexed(6);
constexpr E2eColor IDX_BRIGHT_BLUE = e2e_indexed(12), IDX_BRIGHT_CYAN = e2e_indexed(14);
constexpr E2eColor RGB_BRIGHT_BLUE = e2e_rgb(0x55, 0x55, 0xFF), RGB_BRIGHT_CYAN = e2e_rgb(0x55, 0xFF, 0xFF);
constexpr E2eColor IDX_WHITE = e2e_indexed(7), IDX_BLACK = e2e_indexed(0);

const TerminalCase CASES[] = {
    {"xterm-256color, 16 colours", {}, {}, {}, 25, Glyphs::UTF8, IDX_BRIGHT_BLUE, IDX_BRIGHT_CYAN, false, false},
    {"xterm-256color, 24-bit", {{"COLORTERM", "truecolor"}}, {}, {}, 25, Glyphs::UTF8, RGB_BRIGHT_BLUE,
     RGB_BRIGHT_CYAN, false, false},
    {"screen", {{"TERM", "screen"}}, {}, {}, 25, Glyphs::UTF8, IDX_BRIGHT_BLUE, IDX_BRIGHT_CYAN, false, false},
    {"tmux-256color", {{"TERM", "tmux-256color"}}, {}, {}, 25, Glyphs::UTF8, IDX_BRIGHT_BLUE, IDX_BRIGHT_CYAN,
     false, false},
    {"linux console", {{"TERM", "linux"}}, {}, {}, 25, Glyphs::UTF8, IDX_BLUE, IDX_CYAN, true, true},
    {"vt100", {{"TERM", "vt100"}}, {}, {}, 25, Glyphs::UTF8, IDX_BLUE, IDX_CYAN, true, false},
    {"dumb", {{"TERM", "dumb"}}, {}, {}, 25, Glyphs::UTF8, IDX_BLUE, IDX_CYAN, true, false},
    {"dumb, a locale that is not UTF-8", {{"TERM", "dumb"}, {"LC_ALL", "C"}}, {}, {}, 25, Glyphs::ASCII, IDX_BLUE,
     IDX_CYAN, true, false},
    {"no TERM", {}, {"TERM"}, {}, 25, Glyphs::UTF8, IDX_BRIGHT_BLUE, IDX_BRIGHT_CYAN, false, false},
    {"no TERM, a locale that is not UTF-8", {{"LC_ALL", "C"}}, {"TERM"}, {}, 25, Glyphs::ASCII,
     IDX_BRIGHT_BLUE, IDX_BRIGHT_CYAN, false, false},
    {"monochrome", {}, {}, {"/m"}, 25, Glyphs::UTF8, IDX_WHITE, IDX_BLACK, false, false},
    {"a locale that is not UTF-8", {{"LC_ALL", "C"}}, {}, {}, 25, Glyphs::DEC, IDX_BRIGHT_BLUE,
     IDX_BRIGHT_CYAN, false, false},
    {"43 rows", {}, {}, {"/t"}, 43, Glyphs::UTF8, IDX_BRIGHT_BLUE, IDX_BRIGHT_CYAN, false, false},
    {"50 rows", {}, {}, {"/t"}, 50, Glyphs::UTF8, IDX_BRIGHT_BLUE, IDX_BRIGHT_CYAN, false, false},
    {"shrunk to 60 x 20 and back during a dialog", {}, {}, {}, 25, Glyphs::UTF8, IDX_BRIGHT_BLUE,
     IDX_BRIGHT_CYAN, false, false, 20, 60},
    {"one row short and back during a dialog", {}, {}, {}, 25, Glyphs::UTF8, IDX_BRIGHT_BLUE, IDX_BRIGHT_CYAN,
     false, false, 24, 80},
    {"one column short and back during a dialog, line drawing through the DEC set", {{"LC_ALL", "C"}}, {}, {},
     25, Glyphs::DEC, IDX_BRIGHT_BLUE, IDX_BRIGHT_CYAN, false, false, 25, 79},
    {"shrunk and back during a dialog on the Linux console", {{"TERM", "linux"}}, {}, {}, 25, Glyphs::UTF8,
     IDX_BLUE, IDX_CYAN, true, true, 20, 60},
    {"50 rows shrunk to 43 and back during a dialog", {}, {}, {"/t"}, 50, Glyphs::UTF8, IDX_BRIGHT_BLUE,
     IDX_BRIGHT_CYAN, false, false, 43, 80},
};

// A picture drawn in UTF-8 as another glyph set shows it.
std::string in_glyphs(const std::string& utf8, Glyphs glyphs) {
    if (glyphs == Glyphs::UTF8) return utf8;
    const struct {
        const char* box;
        const char* dec;
        const char* ascii;
    } map[] = {
        {"╔", "┌", "+"}, {"╗", "┐", "+"}, {"╚", "└", "+"}, {"╝", "┘", "+"}, {"═", "─", "="}, {"║", "│", "|"},
    };
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        bool mapped = false;
        for (const auto& m : map) {
            const std::string box = m.box;
            if (utf8.compare(i, box.size(), box) == 0) {
                out += glyphs == Glyphs::DEC ? m.dec : m.ascii;
                i += box.size();
                mapped = true;
                break;
            }
        }
        if (!mapped) out += utf8[i++];
    }
    return out;
}

const std::vector<std::string> MAIN_MENU = {
    "  ╔═══════════════════ MAIN MENU ═══════════════════╗",
    "  ║  Verify Flash Memory Area with a File           ║",
    "  ║                                                 ║",
    "  ║  Save FLASH Memory Area to a File               ║",
    "  ║                                                 ║",
    "  ║  Update FLASH Memory Area from a File           ║",
    "  ║                                                 ║",
    "  ║  Exit Program                                   ║",
    "  ╚═════════════════════════════════════════════════╝",
};

// The area menu of Verify over it.
const std::vector<std::string> AREA_MENU = {
    "  ╔═══════════════════ MAIN MENU ═══════════════════╗",
    "  ║  Verify Flash Memory Area with a File           ║",
    "  ║  ╔═══════════════ Verify FLASH Area ═══════════════╗",
    "  ║  ║  Verify System BIOS                             ║",
    "  ║  ║                                                 ║",
    "  ║  ║  Verify User Area                               ║",
    "  ║  ║                                                 ║",
    "  ║  ║  Return to Main Menu                            ║",
    "  ╚══╚═════════════════════════════════════════════════╝",
};

// Where the picture differs from the expected one: row by row, or "".
std::string picture_faults(const E2eSession& s, int top, const std::vector<std::string>& picture, Glyphs glyphs) {
    std::string faults;
    for (size_t i = 0; i < picture.size(); ++i) {
        const std::string want = in_glyphs(picture[i], glyphs);
        const std::string got = s.row_text(top + int(i)).substr(0, want.size());
        if (got != want) faults += "row " + std::to_string(top + int(i)) + ": \"" + got + "\" not \"" + want + "\"\n";
    }
    return faults;
}

bool has_eight_bit_byte(const std::string& bytes) {
    for (char c : bytes)
        if (uint8_t(c) >= 0x80) return true;
    return false;
}

TEST(TerminalMatrix, MainMenuDialogAndExitOnEachTerminal) {
    for (const TerminalCase& c : CASES) {
        SCOPED_TRACE(c.what);
        TempMachine machine(standard_toml());
        TempDir work;
        E2eLaunch launch;
        launch.program = ROMWRIGHT_BINARY;
        launch.args = {"--machine=" + machine.folder(), "--drive=C:" + work.path};
        launch.args.insert(launch.args.end(), c.options.begin(), c.options.end());
        launch.env = c.env;
        launch.unset_env = c.unset_env;
        launch.cwd = work.path;
        launch.rows = c.rows;
        E2eSession s(launch);
        ASSERT_EQ(s.start_error(), "");
        // The title screen (the picture one unless monochrome), then the MAIN MENU.
        ASSERT_TRUE(s.wait_until([&] { return s.screen_text().find_first_not_of(" \n") != std::string::npos; }))
            << s.dump();
        s.type_key(VTERM_KEY_ENTER);
        // Each picture is waited for whole: a frame may arrive in pieces.
        auto menu_shown = [&] {
            return picture_faults(s, 3, MAIN_MENU, c.glyphs).empty() && s.find_text("<Enter> to verify");
        };
        ASSERT_TRUE(s.wait_until(menu_shown)) << picture_faults(s, 3, MAIN_MENU, c.glyphs) << s.dump();
        EXPECT_EQ(s.row_text(0), std::string(33, ' ') + "Romwright R3.0");
        // The help window sits at the bottom of all the rows, its frame ending two above the last.
        const std::string help_bottom = in_glyphs(std::string(22, ' ') + "╚═════", c.glyphs);
        EXPECT_TRUE(s.wait_until([&] { return s.row_text(c.rows - 3).rfind(help_bottom, 0) == 0; })) << s.dump();
        const auto help_title = s.find_text(in_glyphs("═ Help ═", c.glyphs));
        ASSERT_TRUE(help_title.has_value()) << s.dump();
        EXPECT_EQ(help_title->row, c.rows - 9) << s.dump();
        const E2eCell frame = s.cell(3, 2);
        EXPECT_EQ(frame.fg, c.frame_fg);
        EXPECT_EQ(frame.bg, c.frame_bg);
        EXPECT_EQ(frame.bold, c.frame_bold);
        EXPECT_EQ(frame.blink, c.frame_blink);

        // One dialog: the area menu of Verify, over the MAIN MENU.
        s.type_key(VTERM_KEY_ENTER);
        auto dialog_shown = [&] {
            return picture_faults(s, 3, AREA_MENU, c.glyphs).empty() && s.find_text("Choose the area");
        };
        ASSERT_TRUE(s.wait_until(dialog_shown)) << picture_faults(s, 3, AREA_MENU, c.glyphs) << s.dump();
        if (c.shrink_rows != 0) {
            s.resize(c.shrink_rows, c.shrink_cols);
            const std::string notice = "Romwright needs a terminal of 80 x " + std::to_string(c.rows) +
                                       "; this one is " + std::to_string(c.shrink_cols) + " x " +
                                       std::to_string(c.shrink_rows) + ".";
            ASSERT_TRUE(s.wait_for_text(notice)) << s.dump();
            EXPECT_FALSE(s.find_text("MAIN MENU").has_value()) << s.dump();
            EXPECT_EQ(s.cell(0, 0).fg, e2e_default());
            EXPECT_EQ(s.cell(0, 0).bg, e2e_default());
            s.resize(c.rows, 80);
            ASSERT_TRUE(s.wait_until(dialog_shown)) << picture_faults(s, 3, AREA_MENU, c.glyphs) << s.dump();
            EXPECT_FALSE(s.find_text("Romwright needs").has_value()) << s.dump();
        }
        s.type_key(VTERM_KEY_UP);      // from the first area, Up wraps to "Return to Main Menu"
        s.type_key(VTERM_KEY_ENTER);
        ASSERT_TRUE(s.wait_until(menu_shown)) << picture_faults(s, 3, MAIN_MENU, c.glyphs) << s.dump();

        s.type_key(VTERM_KEY_UP);      // from Verify, Up wraps to Exit
        s.type_key(VTERM_KEY_ENTER);
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
        EXPECT_EQ(s.restore_faults(), "");
        // A terminal that does not read UTF-8 gets 7-bit bytes only.
        if (c.glyphs != Glyphs::UTF8) {
            EXPECT_FALSE(has_eight_bit_byte(s.transcript()));
        }
    }
}

}  // namespace
