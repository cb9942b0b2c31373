// The terminal layer end to end: terminal_demo runs on a pseudo-terminal, its
// screen is read back through libvterm, keys and clicks typed there must come
// out of next_event as the PC's key codes and mouse events, and every way out
// (Esc twice, SIGTERM) must give the terminal back as it was found.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace {

E2eLaunch demo(int rows, std::vector<std::string> args = {}) {
    E2eLaunch launch;
    launch.program = TERMINAL_DEMO_BINARY;
    launch.args = std::move(args);
    launch.rows = rows;
    return launch;
}

// The demo numbers its log lines: "007 key 3B00h".
std::string logged(int n, const std::string& text) {
    char num[8];
    snprintf(num, sizeof num, "%03d ", n);
    return num + text;
}

// VGA colour numbers count blue, green, red from bit 0; ANSI counts red first.
uint8_t ansi_of_vga(int vga) { return static_cast<uint8_t>((vga & 0x0A) | (vga & 1) << 2 | (vga & 4) >> 2); }

void end_with_esc_twice(E2eSession& s, int first_event) {
    s.type_key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.wait_for_text(logged(first_event, "key 011Bh"))) << s.dump();
    s.type_key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0})) << s.dump();
}

TEST(TerminalDemo, DrawsItsScreenAndGivesTheTerminalBack) {
    struct Case {
        int term_rows;
        std::vector<std::string> args;
        const char* colorterm;  // null: not set (16 colours)
        int screen_rows;
    };
    const Case cases[] = {
        {25, {}, nullptr, 25},
        {43, {"/t"}, nullptr, 43},
        {50, {"/t"}, "truecolor", 50},
        {50, {}, nullptr, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("terminal rows " + std::to_string(c.term_rows));
        E2eLaunch launch = demo(c.term_rows, c.args);
        if (c.colorterm) launch.env = {{"COLORTERM", c.colorterm}};
        E2eSession s(launch);
        ASSERT_EQ(s.start_error(), "");
        std::string title = "Romwright terminal demo: " + std::to_string(c.screen_rows) + " rows";
        ASSERT_TRUE(s.wait_for_row(0, title)) << s.dump();
        ASSERT_TRUE(s.wait_for_row(c.screen_rows - 1, "Esc twice ends the demo")) << s.dump();
        EXPECT_EQ(s.row_text(3), "\xE2\x98\xBA\xE2\x98\xBB\xE2\x99\xA5\xE2\x96\x91\xE2\x96\x92"
                                 "\xE2\x96\x93\xE2\x96\x88\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"
                                 "\xC2\xB0");
        for (int row = c.screen_rows; row < c.term_rows; row++) EXPECT_EQ(s.row_text(row), "");

        // Title 1Fh: bright white on blue. Colour row: background i under digit i.
        E2eCell t = s.cell(0, 5);
        if (c.colorterm) {
            EXPECT_EQ(t.fg, e2e_indexed(231));   // white: the 256-colour cube's exact entry
            EXPECT_EQ(t.bg, e2e_rgb(0, 0, 170));
        } else {
            EXPECT_EQ(t.fg, e2e_indexed(15));
            EXPECT_EQ(t.bg, e2e_indexed(4));
            for (int vga = 0; vga < 16; vga++) {
                SCOPED_TRACE("background " + std::to_string(vga));
                E2eCell cell = s.cell(2, 2 * vga);
                EXPECT_EQ(cell.text, std::string(1, "0123456789ABCDEF"[vga]));
                EXPECT_EQ(cell.bg, e2e_indexed(ansi_of_vga(vga)));
            }
        }

        EXPECT_TRUE(s.modes().alt_screen);
        EXPECT_FALSE(s.modes().cursor_visible);
        EXPECT_EQ(s.modes().mouse, VTERM_PROP_MOUSE_DRAG);
        EXPECT_EQ(s.dec_mode(1006), true);
        EXPECT_FALSE(s.tty_modes().c_lflag & ICANON);

        end_with_esc_twice(s, 1);
        EXPECT_EQ(s.restore_faults(), "");
    }
}

// The Linux console: eight colours, a bright foreground bold and a bright
// background as blink (the console's frame buffer shows it bright), so that
// bright-on-bright is not black on black. A terminal without a UTF-8 locale
// still gets its frames, from the DEC line drawing.
TEST(TerminalDemo, LinuxConsoleColoursAndLineDrawingWithoutUtf8) {
    E2eLaunch launch = demo(25);
    launch.env = {{"TERM", "linux"}, {"LC_ALL", "C"}};
    E2eSession s(launch);
    ASSERT_EQ(s.start_error(), "");
    ASSERT_TRUE(s.wait_for_row(0, "Romwright terminal demo: 25 rows")) << s.dump();
    E2eCell t = s.cell(0, 5);
    EXPECT_EQ(t.fg, e2e_indexed(7));
    EXPECT_TRUE(t.bold);
    EXPECT_EQ(t.bg, e2e_indexed(4));
    for (int vga = 0; vga < 16; vga++) {
        SCOPED_TRACE("background " + std::to_string(vga));
        E2eCell cell = s.cell(2, 2 * vga);
        EXPECT_EQ(cell.bg, e2e_indexed(ansi_of_vga(vga & 7)));
        EXPECT_EQ(cell.blink, vga >= 8);
        EXPECT_EQ(cell.fg, e2e_indexed(vga < 8 ? 7 : 0));
    }
    EXPECT_NE(s.row_text(3).find("\xE2\x96\x92\xE2\x96\x92\xE2\x96\x92#\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\xC2\xB0"),
              std::string::npos)
        << s.dump();
    end_with_esc_twice(s, 1);
    EXPECT_EQ(s.restore_faults(), "");
}

// At each screen height: a stop and continue brings back the screen and every
// mode that was on (mouse reporting, keyboard protocols); a terminal made
// smaller than the screen shows the notice and drops what is typed meanwhile;
// made large again, the screen comes back and input arrives as before.
TEST(TerminalDemo, SurvivesStopContinueAndATooSmallTerminal) {
    struct Case {
        int rows;
        std::vector<std::string> args;
    };
    const Case cases[] = {{25, {}}, {43, {"/t"}}, {50, {"/t"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rows " + std::to_string(c.rows));
        E2eSession s(demo(c.rows, c.args));
        ASSERT_EQ(s.start_error(), "");
        std::string title = "Romwright terminal demo: " + std::to_string(c.rows) + " rows";
        ASSERT_TRUE(s.wait_for_row(0, title)) << s.dump();
        ASSERT_TRUE(s.wait_until([&] { return s.kitty_keyboard_depth() == 1; })) << s.dump();

        // Stop and continue. (The demo's process group has no parent in its
        // session, so the kernel may skip the stop itself; the terminal is given
        // back and set up again either way.)
        size_t before = s.transcript().size();
        s.send_signal(SIGTSTP);
        ASSERT_TRUE(s.wait_until([&] { return s.transcript().find("\x1b[?1049l", before) != std::string::npos; }))
            << s.dump();
        s.send_signal(SIGCONT);
        ASSERT_TRUE(s.wait_for_row(0, title)) << s.dump();
        ASSERT_TRUE(s.wait_until([&] {
            return s.modes().alt_screen && s.modes().mouse == VTERM_PROP_MOUSE_DRAG &&
                   s.kitty_keyboard_depth() == 1 && s.modify_other_keys() == 2;
        })) << s.dump();
        EXPECT_FALSE(s.modes().cursor_visible);
        EXPECT_EQ(s.dec_mode(1006), true);
        s.type_text("a");
        ASSERT_TRUE(s.wait_for_text(logged(1, "key 1E61h"))) << s.dump();

        // Too small: the notice, and keys typed blind are dropped.
        s.resize(20, 70);
        ASSERT_TRUE(s.wait_for_text("Romwright needs a terminal of 80 x " + std::to_string(c.rows)))
            << s.dump();
        s.type_key(VTERM_KEY_ENTER);
        s.click(3, 3);
        s.resize(c.rows, 80);
        ASSERT_TRUE(s.wait_for_row(0, title)) << s.dump();
        ASSERT_TRUE(s.wait_for_text(logged(1, "key 1E61h"))) << s.dump();
        s.type_text("b");
        ASSERT_TRUE(s.wait_for_text(logged(2, "key 3062h"))) << s.dump();

        end_with_esc_twice(s, 3);
        EXPECT_EQ(s.restore_faults(), "");
    }
}

TEST(TerminalDemo, KeysAndClicksArriveAsCodesAndEvents) {
    struct Case {
        const char* name;
        std::function<void(E2eSession&)> act;
        std::vector<std::string> events;  // what the demo logs, in order
    };
    const Case cases[] = {
        {"letters", [](E2eSession& s) { s.type_text("aA1 "); },
         {"key 1E61h", "key 1E41h", "key 0231h", "key 3920h"}},
        {"ctrl and alt letters",
         [](E2eSession& s) {
             s.type_char('a', VTERM_MOD_CTRL);
             s.type_char('c', VTERM_MOD_CTRL);
             s.type_char('a', VTERM_MOD_ALT);
         },
         {"key 1E01h", "key 2E03h", "key 1E00h"}},
        {"editing keys",
         [](E2eSession& s) {
             for (VTermKey k : {VTERM_KEY_ENTER, VTERM_KEY_TAB, VTERM_KEY_BACKSPACE, VTERM_KEY_DEL,
                                VTERM_KEY_INS})
                 s.type_key(k);
             s.type_key(VTERM_KEY_TAB, VTERM_MOD_SHIFT);
         },
         {"key 1C0Dh", "key 0F09h", "key 0E08h", "key 5300h", "key 5200h", "key 0F00h"}},
        {"movement keys",
         [](E2eSession& s) {
             for (VTermKey k : {VTERM_KEY_UP, VTERM_KEY_DOWN, VTERM_KEY_LEFT, VTERM_KEY_RIGHT,
                                VTERM_KEY_HOME, VTERM_KEY_END, VTERM_KEY_PAGEUP, VTERM_KEY_PAGEDOWN})
                 s.type_key(k);
             s.type_key(VTERM_KEY_HOME, VTERM_MOD_CTRL);
             s.type_key(VTERM_KEY_END, VTERM_MOD_CTRL);
         },
         {"key 4800h", "key 5000h", "key 4B00h", "key 4D00h", "key 4700h", "key 4F00h",
          "key 4900h", "key 5100h", "key 7700h", "key 7500h"}},
        {"function keys",
         [](E2eSession& s) {
             s.type_fkey(1);
             s.type_fkey(10);
             s.type_fkey(6, VTERM_MOD_ALT);
             s.type_fkey(1, VTERM_MOD_SHIFT);
         },
         {"key 3B00h", "key 4400h", "key 6D00h", "key 5400h"}},
        {"left click", [](E2eSession& s) { s.click(5, 10); },
         {"move row 5 col 10 held 00h", "left down row 5 col 10 held FFh",
          "left up row 5 col 10 held 00h"}},
        {"right click", [](E2eSession& s) { s.click(7, 79, 3); },
         {"move row 7 col 79 held 00h", "right down row 7 col 79 held 00h",
          "right up row 7 col 79 held 00h"}},
        // Motion is reported only while a button is held: the move with none
        // gives nothing, the press tells where the pointer went.
        {"motion, then a drag",
         [](E2eSession& s) {
             s.mouse_move(24, 0);
             s.mouse_button(1, true);
             s.mouse_move(23, 2);
             s.mouse_button(1, false);
         },
         {"move row 24 col 0 held 00h", "left down row 24 col 0 held FFh",
          "move row 23 col 2 held 00h", "left up row 23 col 2 held 00h"}},
    };

    E2eSession s(demo(25));
    ASSERT_TRUE(s.wait_for_row(0, "Romwright terminal demo")) << s.dump();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(s);
        for (const std::string& event : c.events) {
            ASSERT_TRUE(s.wait_for_text(logged(++n, event))) << s.dump();
        }
    }
    // Nothing more came than the table says.
    s.type_char('z');
    ASSERT_TRUE(s.wait_for_text(logged(++n, "key 2C7Ah"))) << s.dump();

    s.send_signal(SIGTERM);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_status(), (E2eExit{false, 0, SIGTERM}));
    EXPECT_EQ(s.restore_faults(), "");
}

}  // namespace
