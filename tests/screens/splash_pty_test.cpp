// splash_screen on a real pseudo-terminal: the picture stays until a key and
// the terminal stays set up for the screens that follow (the terminal modes
// and screen come back as they were once the terminal layer closes, also when
// the process is ended by a signal while it waits); /m or a bad picture gives
// the text title screen, which waits for Enter.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "harness.h"
#include "screens/splash_screen.h"
#include "screens/ui_frame.h"
#include "support/temp_machine.h"
#include "toolkit/terminal/tty/terminal_io.h"
#include "toolkit/terminal/tty/tty.h"

namespace {

using std::chrono::milliseconds;

constexpr const char* DONE_MARK = "<<splash done>>";

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN];
}

// splash_screen(options) in a child on a new 80 x 25 pty, in folder, with $TERM
// term, then the screens' frame (with_frame) and the terminal layer closed. The
// child ends with status 0 when its terminal modes are the same at the end as
// before, 3 otherwise.
E2eLaunch splash_launch(uint16_t options, const std::string& folder, const char* term,
                        bool with_frame = false) {
    E2eLaunch launch;
    launch.cwd = folder;
    launch.env = {{"TERM", term}};
    launch.run = [options, with_frame] {
        termios before{}, after{};
        tcgetattr(STDIN_FILENO, &before);
        splash_screen(options);
        ScreenFrame screen;
        if (with_frame && ui_start(screen, options)) {
            term_flush();
            ui_stop(screen);
        }
        term_close();
        tcgetattr(STDIN_FILENO, &after);
        std::fputs(DONE_MARK, stdout);
        std::fflush(stdout);
        return same_modes(before, after) ? 0 : 3;
    };
    return launch;
}

// The child has written text (anywhere in its output so far).
bool wrote(E2eSession& s, const std::string& text) {
    return s.wait_until([&] { return s.transcript().find(text) != std::string::npos; });
}

struct PictureFolder {
    TempDir dir;
    PictureFolder() { write_bytes(dir.path + "/zuzez30.pcx", read_bytes(ROMWRIGHT_SPLASH_PICTURE)); }
};

TEST(SplashPty, PictureUntilOneKeyThenTheTerminalAsItWas) {
    PictureFolder folder;
    E2eSession child(splash_launch(0, folder.dir.path, "xterm-256color"));
    ASSERT_TRUE(wrote(child, tty_setup_bytes()));
    child.settle(milliseconds(300));
    EXPECT_EQ(child.transcript().find(DONE_MARK), std::string::npos) << "ended before a key";
    EXPECT_NE(child.transcript().find("\xe2\x96"), std::string::npos);   // block symbols
    // An arrow key: its three bytes are one key, read in full.
    child.send_bytes("\x1b[A");
    ASSERT_TRUE(wrote(child, DONE_MARK));
    ASSERT_TRUE(child.wait_exit());
    EXPECT_EQ(child.exit_status(), (E2eExit{true, 0, 0})) << "terminal modes not restored";
    const size_t restore = child.transcript().find("\x1b[?25h\x1b[?7h\x1b[?1049l");
    ASSERT_NE(restore, std::string::npos);
    // After the restore only the child's own mark: no key echoed, no text
    // title screen. The terminal was given back once, at the end.
    EXPECT_EQ(child.transcript().find("\x1b[?1049l"), child.transcript().rfind("\x1b[?1049l"));
    EXPECT_EQ(child.transcript().substr(restore), std::string("\x1b[?25h\x1b[?7h\x1b[?1049l") + DONE_MARK);
}

// From the picture to the screens that follow the terminal is set up once:
// not given back and taken again (main screen and back, modes sent anew), and
// every synchronized-output end closes a begin.
TEST(SplashPty, PictureAndTheScreensAfterItShareOneSetUp) {
    PictureFolder folder;
    E2eSession child(splash_launch(0, folder.dir.path, "xterm-256color", true));
    ASSERT_TRUE(wrote(child, "\xe2\x96"));   // block symbols
    child.settle(milliseconds(300));
    child.send_bytes("x");
    ASSERT_TRUE(wrote(child, DONE_MARK));
    ASSERT_TRUE(child.wait_exit());
    EXPECT_EQ(child.exit_status(), (E2eExit{true, 0, 0}));
    const std::string output = child.transcript();
    ASSERT_NE(output.find("Romwright R3.0"), std::string::npos) << "no frame after the picture";
    // Up to the restore of the end (its own synchronized-output end included).
    const size_t end = output.rfind("\x1b[?2026l\x1b[");
    ASSERT_NE(end, std::string::npos);
    const std::string run = output.substr(0, end);
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = run.find(what); at != std::string::npos; at = run.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\x1b[?1049h"), 1u);
    EXPECT_EQ(count("\x1b[?1049l"), 0u);
    EXPECT_EQ(count(tty_setup_bytes()), 1u);
    EXPECT_EQ(count("\x1b[?2026l"), count("\x1b[?2026h"));
}

TEST(SplashPty, EndingSignalWhileWaitingGivesTheTerminalBack) {
    // The picture waits in raw mode; the text title screen reads a whole line
    // with the echo off.
    struct Case {
        const char* name;
        uint16_t options;
        tcflag_t waiting;   // ICANON and ECHO while it waits
    };
    const Case cases[] = {{"picture", 0, 0}, {"/m", 0x01, ICANON}};
    for (const Case& c : cases) {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(c.name) + ", " + strsignal(signal));
            PictureFolder folder;
            E2eSession child(splash_launch(c.options, folder.dir.path, "xterm-256color"));
            ASSERT_TRUE(wrote(child, "\x1b[?1049h"));
            child.settle(milliseconds(300));
            EXPECT_EQ(child.tty_modes().c_lflag & (ICANON | ECHO), c.waiting);
            child.send_signal(signal);
            ASSERT_TRUE(child.wait_exit());
            EXPECT_EQ(child.exit_status(), (E2eExit{false, 0, signal}));
            EXPECT_NE(child.transcript().find("\x1b[?1049l"), std::string::npos);
            EXPECT_EQ(child.tty_modes().c_lflag & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
        }
    }
}

TEST(SplashPty, TextTitleScreenWithMonochromeOrABadPicture) {
    PictureFolder with_picture;
    // A bad picture in the current folder is taken before the good one the
    // build put beside the program.
    TempDir bad_picture;
    write_file(bad_picture.path + "/ZUZEZ30.PCX", "not a picture");
    struct Case {
        const char* name;
        uint16_t options;
        std::string folder;
        const char* term;
    };
    const Case cases[] = {
        {"/m", 0x01, with_picture.dir.path, "xterm-256color"},
        {"bad picture", 0, bad_picture.path, "xterm-256color"},
        {"dumb terminal", 0, with_picture.dir.path, "dumb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        E2eSession child(splash_launch(c.options, c.folder, c.term));
        ASSERT_TRUE(wrote(child, text_splash_screen()));
        child.send_bytes("abc");
        child.settle(milliseconds(200));
        EXPECT_EQ(child.transcript().find(DONE_MARK), std::string::npos) << "ended before Enter";
        child.send_bytes("\r");
        ASSERT_TRUE(wrote(child, DONE_MARK));
        ASSERT_TRUE(child.wait_exit());
        EXPECT_EQ(child.exit_status(), (E2eExit{true, 0, 0}));
        // Nothing typed shows: neither the letters nor the line feed of Enter.
        const size_t screen = child.transcript().find(text_splash_screen());
        EXPECT_EQ(child.transcript().substr(screen + text_splash_screen().size()),
                  text_splash_restore() + DONE_MARK);
    }
}

}  // namespace
