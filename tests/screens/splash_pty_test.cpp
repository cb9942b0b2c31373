// splash_screen on a real pseudo-terminal: the picture stays until a key and
// the terminal stays set up for the screens that follow (the terminal modes
// and screen come back as they were once the terminal layer closes, also when
// the process is ended by a signal while it waits); /m or a bad picture gives
// the text title screen, which waits for Enter.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "screens/splash_screen.h"
#include "screens/ui_frame.h"
#include "support/temp_machine.h"
#include "toolkit/terminal/tty/terminal_io.h"
#include "toolkit/terminal/tty/tty.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* DONE_MARK = "<<splash done>>";

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN];
}

// splash_screen(options) in a child on a new 80 x 25 pty, in folder, with $TERM
// term and a UTF-8 locale, then the screens' frame (with_frame) and the
// terminal layer closed. The child ends with status 0 when its terminal modes
// are the same at the end as before, 3 otherwise.
struct SplashChild {
    int master = -1;
    pid_t pid = -1;
    std::string output;

    SplashChild(uint16_t options, const std::string& folder, const char* term, bool with_frame = false) {
        winsize size{25, 80, 0, 0};
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(4);
            setenv("TERM", term, 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            unsetenv("COLORTERM");
            termios before{}, after{};
            tcgetattr(STDIN_FILENO, &before);
            splash_screen(options);
            if (with_frame && ui_start(options)) {
                term_flush();
                ui_stop();
            }
            term_close();
            tcgetattr(STDIN_FILENO, &after);
            std::fputs(DONE_MARK, stdout);
            std::fflush(stdout);
            _exit(same_modes(before, after) ? 0 : 3);
        }
    }
    ~SplashChild() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
    }

    // Reads the child's output until done says so or the deadline passes.
    bool read_until(const std::function<bool()>& done, int ms = 10000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd in{master, POLLIN, 0};
            if (poll(&in, 1, int(left)) <= 0) continue;
            char buffer[4096];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) return done();   // the child has gone
            output.append(buffer, size_t(got));
        }
        return true;
    }
    bool seen(const std::string& text) {
        return read_until([&] { return output.find(text) != std::string::npos; });
    }
    // Output has stopped: nothing new for quiet_ms.
    void settle(int quiet_ms = 300) {
        for (;;) {
            pollfd in{master, POLLIN, 0};
            if (poll(&in, 1, quiet_ms) <= 0) return;
            char buffer[4096];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) return;
            output.append(buffer, size_t(got));
        }
    }
    void type(const std::string& keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size())); }
    int wait_status() {
        int status = -1;
        read_until([] { return false; }, 2000);   // drain what is left
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

struct PictureFolder {
    TempDir dir;
    PictureFolder() { write_bytes(dir.path + "/zuzez30.pcx", read_bytes(ROMWRIGHT_SPLASH_PICTURE)); }
};

TEST(SplashPty, PictureUntilOneKeyThenTheTerminalAsItWas) {
    PictureFolder folder;
    SplashChild child(0, folder.dir.path, "xterm-256color");
    ASSERT_TRUE(child.seen(tty_setup_bytes()));
    child.settle();
    EXPECT_EQ(child.output.find(DONE_MARK), std::string::npos) << "ended before a key";
    EXPECT_NE(child.output.find("\xe2\x96"), std::string::npos);   // block symbols
    // An arrow key: its three bytes are one key, read in full.
    child.type("\x1b[A");
    ASSERT_TRUE(child.seen(DONE_MARK));
    const int status = child.wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "terminal modes not restored";
    const size_t restore = child.output.find("\x1b[?25h\x1b[?7h\x1b[?1049l");
    ASSERT_NE(restore, std::string::npos);
    // After the restore only the child's own mark: no key echoed, no text
    // title screen. The terminal was given back once, at the end.
    EXPECT_EQ(child.output.find("\x1b[?1049l"), child.output.rfind("\x1b[?1049l"));
    EXPECT_EQ(child.output.substr(restore), std::string("\x1b[?25h\x1b[?7h\x1b[?1049l") + DONE_MARK);
}

// From the picture to the screens that follow the terminal is set up once:
// not given back and taken again (main screen and back, modes sent anew), and
// every synchronized-output end closes a begin.
TEST(SplashPty, PictureAndTheScreensAfterItShareOneSetUp) {
    PictureFolder folder;
    SplashChild child(0, folder.dir.path, "xterm-256color", true);
    ASSERT_TRUE(child.seen("\xe2\x96"));   // block symbols
    child.settle();
    child.type("x");
    ASSERT_TRUE(child.seen(DONE_MARK));
    const int status = child.wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_NE(child.output.find("Romwright R3.0"), std::string::npos) << "no frame after the picture";
    // Up to the restore of the end (its own synchronized-output end included).
    const size_t end = child.output.rfind("\x1b[?2026l\x1b[");
    ASSERT_NE(end, std::string::npos);
    const std::string run = child.output.substr(0, end);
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
            SplashChild child(c.options, folder.dir.path, "xterm-256color");
            ASSERT_TRUE(child.seen("\x1b[?1049h"));
            child.settle();
            termios raw{};
            ASSERT_EQ(tcgetattr(child.master, &raw), 0);
            EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), c.waiting);
            kill(child.pid, signal);
            const int status = child.wait_status();
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_NE(child.output.find("\x1b[?1049l"), std::string::npos);
            termios after{};
            ASSERT_EQ(tcgetattr(child.master, &after), 0);
            EXPECT_EQ(after.c_lflag & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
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
        SplashChild child(c.options, c.folder, c.term);
        ASSERT_TRUE(child.seen(text_splash_screen()));
        child.type("abc");
        child.settle(200);
        EXPECT_EQ(child.output.find(DONE_MARK), std::string::npos) << "ended before Enter";
        child.type("\r");
        ASSERT_TRUE(child.seen(DONE_MARK));
        const int status = child.wait_status();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Nothing typed shows: neither the letters nor the line feed of Enter.
        const size_t screen = child.output.find(text_splash_screen());
        EXPECT_EQ(child.output.substr(screen + text_splash_screen().size()), text_splash_restore() + DONE_MARK);
    }
}

}  // namespace
