// Tests of the end-to-end harness against small shell programs: what they print
// reaches the screen with its colours, what the harness types and clicks reaches
// them as a terminal would send it, queries are answered, and the modes, exit
// status and processes they leave behind are seen.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// Only the row count is passed through; cols stays at E2eLaunch's default of 80, which is why the
// row-count test expects "<rows> 80".
E2eLaunch shell(const std::string& script, int rows = 25) {
    E2eLaunch launch;
    launch.program = "/bin/sh";
    launch.args = {"-c", script};
    launch.rows = rows;
    return launch;
}

// A process counts as gone once it no longer exists or is a zombie nobody reaps.
bool process_gone(pid_t pid) {
    // A missing /proc entry (the process is fully reaped) makes getline fail, which counts as
    // gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The command name sits in parentheses and may itself contain ')', so the last one is taken.
    // In "1234 (sleep) Z ..." the ')' is at index 11, and index 13 holds the state letter 'Z'.
    size_t paren = line.rfind(')');
    return paren + 2 < line.size() && (line[paren + 2] == 'Z' || line[paren + 2] == 'X');
}

bool wait_gone(pid_t pid) {
    // Polls every 2 ms up to E2E_TIMEOUT, so a process that never goes makes the test fail instead
    // of hang.
    auto deadline = std::chrono::steady_clock::now() + E2E_TIMEOUT;
    while (!process_gone(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        usleep(2000);
    }
    return true;
}

TEST(E2eHarness, ScreenShowsCharactersColoursAndAttributes) {
    // Each printf places one glyph with its own attributes. \033[2;3H is 1-based, so A lands on
    // row 1, column 2. 1;97;100 is bold bright white on bright black, read back as indexed 15 on
    // 8. The last line adds a wide character, two BELs and an OSC 2 title.
    E2eSession s(shell(
        "printf 'plain \xE2\x98\xBA text\\n'"
        "; printf '\\033[2;3H\\033[31;44mA\\033[0m'"
        "; printf '\\033[3;1H\\033[38;2;10;20;30;48;5;200mB\\033[0m'"
        "; printf '\\033[4;1H\\033[1;97;100mC\\033[0m'"
        "; printf '\\033[5;1H\\033[7;4mR\\033[0m'"
        "; printf '\\033[6;1H\xE6\xBC\xA2x\\a\\a\\033]2;demo title\\007'"));
    ASSERT_EQ(s.start_error(), "");
    ASSERT_TRUE(s.wait_exit()) << s.dump();

    // Row 6 is listed as empty to show that nothing follows the title sequence on screen.
    const std::vector<std::string> picture = {
        "plain \xE2\x98\xBA text",
        "  A",
        "B",
        "C",
        "R",
        "\xE6\xBC\xA2x",
        "",
    };
    std::vector<std::string> lines = s.screen_lines();
    // Cuts the 25 screen rows down to the seven listed, so the blank rows below need not be
    // spelled out.
    lines.resize(picture.size());
    EXPECT_EQ(lines, picture) << s.dump();

    struct Case {
        int row, col;
        const char* text;
        E2eColor fg, bg;
        bool bold, underline, reverse;
        int width;
    };
    // The wide character fills columns 0 and 1 of row 5. Column 1 is its continuation cell with
    // empty text, so 'x' lands in column 2.
    const Case cases[] = {
        {0, 0, "p", e2e_default(), e2e_default(), false, false, false, 1},
        {0, 6, "\xE2\x98\xBA", e2e_default(), e2e_default(), false, false, false, 1},
        {1, 2, "A", e2e_indexed(1), e2e_indexed(4), false, false, false, 1},
        {1, 3, " ", e2e_default(), e2e_default(), false, false, false, 1},
        {2, 0, "B", e2e_rgb(10, 20, 30), e2e_indexed(200), false, false, false, 1},
        {3, 0, "C", e2e_indexed(15), e2e_indexed(8), true, false, false, 1},
        {4, 0, "R", e2e_default(), e2e_default(), false, true, true, 1},
        {5, 0, "\xE6\xBC\xA2", e2e_default(), e2e_default(), false, false, false, 2},
        {5, 1, "", e2e_default(), e2e_default(), false, false, false, 1},
        {5, 2, "x", e2e_default(), e2e_default(), false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.row) + "," + std::to_string(c.col));
        E2eCell cell = s.cell(c.row, c.col);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.fg, c.fg);
        EXPECT_EQ(cell.bg, c.bg);
        EXPECT_EQ(cell.bold, c.bold);
        EXPECT_EQ(cell.underline, c.underline);
        EXPECT_EQ(cell.reverse, c.reverse);
        // A continuation cell has no text, and its width is not checked.
        if (c.text[0]) {
            EXPECT_EQ(cell.width, c.width);
        }
    }
    // Columns count cells, not bytes.
    EXPECT_EQ(s.find_text(" text").value().col, 7);
    // These bytes are the tail of the wide character, so a match would begin inside a cell.
    EXPECT_EQ(s.find_text("\xBC\xA2x").has_value(), false) << "a hit starts on a character";
    // The first hit by rows is the 'x' of "text" on row 0 (plain 0-5, smiley 6, space 7, t 8, e 9,
    // x 10), not the one on row 5.
    EXPECT_EQ(s.find_text("x").value().col, 10);
    EXPECT_EQ(s.find_text("\xE6\xBC\xA2x").value().row, 5);
    // One bell for each \a in the script.
    EXPECT_EQ(s.bells(), 2);
    EXPECT_EQ(s.modes().title, "demo title");
}

TEST(E2eHarness, TerminalHasTheRequestedRows) {
    for (int rows : {25, 43, 50}) {
        SCOPED_TRACE(rows);
        // stty size prints "rows cols". set -- splits them into $1 and $2, and CUP to row $1 puts
        // "bottom" on the last row.
        E2eSession s(shell("set -- $(stty size); printf '%s %s\\033[%s;1Hbottom' \"$1\" \"$2\" \"$1\"",
                           rows));
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.rows(), rows);
        EXPECT_EQ(s.row_text(0), std::to_string(rows) + " 80") << s.dump();
        EXPECT_EQ(s.row_text(rows - 1), "bottom") << s.dump();
    }
}

TEST(E2eHarness, CatEchoesATypedLineInCanonicalMode) {
    E2eSession s(shell("exec cat"));
    ASSERT_EQ(s.start_error(), "");
    s.type_text("hello w\xC3\xB6rld");
    s.type_key(VTERM_KEY_ENTER);
    // The line discipline echoes the line, then cat writes it once more.
    ASSERT_TRUE(s.wait_for_row(1, "hello w\xC3\xB6rld")) << s.dump();
    EXPECT_EQ(s.row_text(0), "hello w\xC3\xB6rld");
    s.type_char('d', VTERM_MOD_CTRL);  // end of file
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
    // cat changes no modes, so nothing is left to restore.
    EXPECT_EQ(s.restore_faults(), "");
}

// cat -vT shows every byte it receives as text: control bytes as ^X, bytes of
// 80h and above as M-x. '|' (which no case sends) marks the end of each case's bytes.
TEST(E2eHarness, KeysAndMouseArriveAsTerminalBytes) {
    // mouse_mode turns on any-motion (1003) and SGR encoding (1006) before cat starts. The mouse
    // cases depend on both.
    struct Case {
        const char* name;
        bool mouse_mode;
        std::function<void(E2eSession&)> act;
        const char* seen;
    };
    // Mouse reports are SGR, 1-based. 35 is a motion with no button (32 + 3), 0/2 are left/right
    // press with M, m is a release, +16 is Ctrl, +32 is a drag, and 64 is the wheel. Ctrl-i is
    // sent as CSI 105;5u (105 is 'i'), because a plain byte would be Tab.
    const Case cases[] = {
        {"text", false, [](E2eSession& s) { s.type_text("aZ \xC3\xA9"); }, "aZ M-CM-)"},
        {"enter tab backspace escape", false,
         [](E2eSession& s) {
             for (VTermKey k : {VTERM_KEY_ENTER, VTERM_KEY_TAB, VTERM_KEY_BACKSPACE, VTERM_KEY_ESCAPE})
                 s.type_key(k);
         },
         "^M^I^?^["},
        {"cursor keys", false,
         [](E2eSession& s) {
             s.type_key(VTERM_KEY_UP);
             s.type_key(VTERM_KEY_UP, VTERM_MOD_CTRL);
             s.type_key(VTERM_KEY_HOME);
             s.type_key(VTERM_KEY_TAB, VTERM_MOD_SHIFT);
         },
         "^[[A^[[1;5A^[[H^[[Z"},
        {"function keys", false,
         [](E2eSession& s) {
             s.type_fkey(1);
             s.type_fkey(5);
             s.type_fkey(6, VTERM_MOD_ALT);
         },
         "^[OP^[[15~^[[17;3~"},
        {"ctrl and alt letters", false,
         [](E2eSession& s) {
             s.type_char('a', VTERM_MOD_CTRL);
             s.type_char('x', VTERM_MOD_ALT);
             s.type_char('i', VTERM_MOD_CTRL);
         },
         "^A^[x^[[105;5u"},
        {"raw bytes", false, [](E2eSession& s) { s.send_bytes("\x01\x7f\x1b[200~"); },
         "^A^?^[[200~"},
        {"click", true, [](E2eSession& s) { s.click(4, 9); }, "^[[<35;10;5M^[[<0;10;5M^[[<0;10;5m"},
        {"ctrl right click", true, [](E2eSession& s) { s.click(2, 79, 3, VTERM_MOD_CTRL); },
         "^[[<51;80;3M^[[<18;80;3M^[[<18;80;3m"},
        {"motion without button", true, [](E2eSession& s) { s.mouse_move(6, 7); }, "^[[<35;8;7M"},
        {"drag", true,
         [](E2eSession& s) {
             s.mouse_move(1, 1);
             s.mouse_button(1, true);
             s.mouse_move(1, 2);
             s.mouse_button(1, false);
         },
         "^[[<35;2;2M^[[<0;2;2M^[[<32;3;2M^[[<0;3;2m"},
        {"wheel", true, [](E2eSession& s) { s.mouse_button(4, true); }, "^[[<64;1;1M"},
        {"no reports unless asked for", false,
         [](E2eSession& s) {
             s.click(3, 3);
             s.mouse_move(5, 5);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = c.mouse_mode ? "printf '\\033[?1003h\\033[?1006h'; " : "";
        // Raw mode without echo passes every byte to cat unchanged, and only once. "ready\r\n"
        // leaves the cursor on row 1, where cat's output appears.
        script += "stty raw -echo; printf 'ready\\r\\n'; exec cat -vT";
        E2eSession s(shell(script));
        ASSERT_TRUE(s.wait_for_row(0, "ready")) << s.dump();
        c.act(s);
        // The pty keeps byte order, so once '|' shows, everything the action sent before it has
        // been shown too.
        s.type_char('|');
        ASSERT_TRUE(s.wait_for_text("|")) << s.dump();
        EXPECT_EQ(s.row_text(1), std::string(c.seen) + "|") << s.dump();
    }
}

TEST(E2eHarness, TerminalQueriesAreAnswered) {
    struct Case {
        const char* query;
        const char* reply;
    };
    // The CPR reply echoes the position set just before the query. Device attributes get
    // libvterm's fixed answer.
    const Case cases[] = {
        {"\\033[3;5H\\033[6n", "^[[3;5R"},  // cursor position report
        {"\\033[c", "^[[?1;2c"},            // primary device attributes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The reply is on its way back before "ready" shows; '|' follows it.
        E2eSession s(shell(std::string("stty raw -echo; printf '") + c.query +
                           "\\033[10;1Hready\\033[11;1H'; exec cat -v"));
        // "ready" is written at \033[10;1H, which is 0-based row 9. The following \033[11;1H puts
        // cat's output on row 10.
        ASSERT_TRUE(s.wait_for_row(9, "ready")) << s.dump();
        s.type_char('|');
        ASSERT_TRUE(s.wait_for_row(10, "|")) << s.dump();
        EXPECT_EQ(s.row_text(10), std::string(c.reply) + "|") << s.dump();
    }
}

// One program sets every mode the real program uses; the table says whether it
// gives them back before it ends.
TEST(E2eHarness, ModesAreSeenWhileRunningAndAfterExit) {
    // Sets every mode the restore check knows: line discipline, alternate screen, hidden cursor,
    // mouse 1003/1006, autowrap off, a kitty push, modifyOtherKeys 2 and cursor shape 4. read
    // holds the program until Enter.
    const char* setup =
        "saved=$(stty -g); stty -icanon -echo"
        "; printf '\\033[?1049h\\033[?25l\\033[?1003h\\033[?1006h\\033[?7l\\033[>1u\\033[>4;2m\\033[4 q'"
        "; echo ready; read line; ";
    struct Case {
        const char* name;
        const char* teardown;
        const char* faults;
    };
    // "restored" undoes each setting in reverse order and restores the saved stty. "left as set"
    // exits at once, so the expected faults list every setting.
    const Case cases[] = {
        {"restored",
         "printf '\\033[0 q\\033[<u\\033[>4m\\033[?7h\\033[?1006l\\033[?1003l\\033[?25h\\033[?1049l'"
         "; stty \"$saved\"",
         ""},
        {"left as set", "exit 0",
         "alternate screen still on; cursor hidden; cursor shape not the default; "
         "mouse reporting still on; "
         "DEC mode 1003 left on; DEC mode 1006 left on; DEC mode 7 left off; "
         "kitty keyboard flags still pushed; modifyOtherKeys still on; ICANON off; ECHO off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        E2eSession s(shell(std::string(setup) + c.teardown));
        ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
        EXPECT_TRUE(s.modes().alt_screen);
        EXPECT_FALSE(s.modes().cursor_visible);
        // Any-motion mode 1003 is what libvterm reports as its move property.
        EXPECT_EQ(s.modes().mouse, VTERM_PROP_MOUSE_MOVE);
        EXPECT_EQ(s.dec_mode(1006), true);
        // The script never touches 2004, so it has no recorded value at all, not false.
        EXPECT_EQ(s.dec_mode(2004), std::nullopt);
        EXPECT_EQ(s.kitty_keyboard_depth(), 1);
        EXPECT_EQ(s.modify_other_keys(), 2);
        EXPECT_FALSE(s.tty_modes().c_lflag & ICANON);
        // Satisfies the script's read, letting the teardown run.
        s.type_key(VTERM_KEY_ENTER);
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
        EXPECT_EQ(s.restore_faults(), c.faults);
    }
}

TEST(E2eHarness, ExitStatusAndSignals) {
    struct Case {
        const char* script;
        int signal;
        E2eExit expected;
    };
    // exec hands the pid to sleep, which dies of SIGTERM. The trap turns SIGHUP into a normal exit
    // with status 3.
    const Case cases[] = {
        {"exit 7", 0, {true, 7, 0}},
        {"echo ready; exec sleep 60", SIGTERM, {false, 0, SIGTERM}},
        {"trap 'exit 3' HUP; echo ready; while :; do read x; done", SIGHUP, {true, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        E2eSession s(shell(c.script));
        // "ready" follows the trap, so the signal is sent only once the trap is installed.
        if (c.signal) {
            ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
            s.send_signal(c.signal);
        }
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_status(), c.expected);
    }
}

TEST(E2eHarness, LaunchSetsEnvironmentAndDirectory) {
    // ${COLORTERM-unset} prints "unset" only when the variable is absent. This shows that the
    // defaults drop it and that LC_ALL, unset after being added, comes out empty.
    E2eLaunch launch = shell("printf '%s|%s|%s|%s|%s' \"$PWD\" \"$TERM\" \"$LC_ALL\" \"$E2E_X\" "
                             "\"${COLORTERM-unset}\"");
    launch.cwd = "/usr";
    launch.env = {{"E2E_X", "given"}, {"TERM", "linux"}};
    launch.unset_env = {"LC_ALL"};
    E2eSession s(launch);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.row_text(0), "/usr|linux||given|unset");

    // A path that cannot be executed leaves the error text in start_error(). A wait then fails
    // instead of hanging.
    E2eLaunch missing;
    missing.program = "/nonexistent/program";
    E2eSession failed(missing);
    EXPECT_NE(failed.start_error().find("No such file"), std::string::npos) << failed.start_error();
    EXPECT_FALSE(failed.wait_for_text("anything"));
}

TEST(E2eHarness, NothingOutlivesTheSession) {
    pid_t program = 0;
    pid_t background = 0;
    {
        // $! is the background sleep's pid. exec makes the foreground sleep the session's own pid.
        E2eSession s(shell("sleep 300 & echo \"bg $!\"; exec sleep 300"));
        ASSERT_TRUE(s.wait_for_text("bg ")) << s.dump();
        // Skips "bg " to read the number.
        background = std::stoi(s.row_text(0).substr(3));
        program = s.pid();
        // A wait for text that never comes ends at its deadline.
        EXPECT_FALSE(s.wait_for_text("never", std::chrono::milliseconds(100)));
        // The wait ran out only at its deadline, so the program is still alive here.
        EXPECT_FALSE(s.exit_status().has_value());
    }
    // Leaving the scope ran the destructor. The background sleep shares the process group it
    // kills, so both must vanish.
    EXPECT_TRUE(wait_gone(program));
    EXPECT_TRUE(wait_gone(background));
}

TEST(E2eHarness, ResizeReachesTheProgram) {
    E2eSession s(shell("echo ready; read line; stty size"));
    ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
    // The resize happens while the script blocks in read, so stty size afterwards sees the new
    // window size.
    s.resize(43, 100);
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.rows(), 43);
    // Row 0 holds "ready" and row 1 the echoed Enter, so stty's output is on row 2.
    EXPECT_EQ(s.row_text(2), "43 100") << s.dump();
}

}  // namespace
