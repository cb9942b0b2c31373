// The presenter on a real tty (a pseudo-terminal): raw mode and the alternate
// screen while open, every cell sent, the terminal given back exactly on close,
// on fatal signals and around a stop, and a resize to a tiny terminal in the
// middle of a frame handled without stray output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "vterm_screen.h"
#include "toolkit/terminal/backend/terminal_reset.h"
#include "toolkit/terminal/screen/video_state.h"
#include "toolkit/terminal/screen/screen_state.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/display/mouse_setup.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/tty/cp437.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_output.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/tty/terminal_io.h"
#include "toolkit/terminal/tty/tty.h"
#include "toolkit/terminal/screen/video_buffer.h"

namespace {

const TtyEnvironment XTERM_UTF8{"xterm-256color", "", true, false};

// A pseudo-terminal: the test holds the master side and reads everything the
// presenter writes to the slave side on a thread of its own (the kernel buffers
// only a few frames).
class Pty {
public:
    Pty(int rows, int columns) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        grantpt(master_);
        unlockpt(master_);
        name_ = ptsname(master_);
        probe_ = open_slave();
        resize(rows, columns);
    }
    ~Pty() {
        stop_reader();
        close(probe_);
        close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int open_slave() const { return open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC); }

    // Writes a marker to the slave past the presenter, to see what came before it.
    void write_marker(const std::string& marker) const {
        int fd = open_slave();
        ASSERT_EQ(write(fd, marker.data(), marker.size()), ssize_t(marker.size()));
        close(fd);
    }
    int master() const { return master_; }

    void resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &size);
    }

    termios modes() const {
        termios t{};
        tcgetattr(probe_, &t);
        return t;
    }

    void start_reader() {
        stop_ = false;
        reader_ = std::thread([this] {
            char buffer[4096];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (poll(&p, 1, 20) > 0) {
                    ssize_t n = read(master_, buffer, sizeof buffer);
                    if (n > 0) {
                        std::lock_guard<std::mutex> lock(mutex_);
                        output_.append(buffer, static_cast<size_t>(n));
                    }
                }
            }
        });
    }
    void stop_reader() {
        stop_ = true;
        if (reader_.joinable()) {
            reader_.join();
        }
    }

    // Everything read since the last take, once it contains `marker` (or after a
    // generous deadline, which fails the caller's checks instead of hanging).
    std::string take_through(const std::string& marker) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                size_t at = output_.find(marker);
                if (at != std::string::npos) {
                    std::string taken = output_.substr(0, at + marker.size());
                    output_.erase(0, at + marker.size());
                    return taken;
                }
                if (std::chrono::steady_clock::now() > deadline) {
                    std::string taken;
                    taken.swap(output_);
                    return taken;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    int master_ = -1;
    int probe_ = -1;
    std::string name_;
    std::thread reader_;
    std::atomic<bool> stop_{true};
    std::mutex mutex_;
    std::string output_;
};

const std::string SYNC_END = "\x1b[?2026l";
const std::string MAIN_SCREEN = "\x1b[?1049l";

bool is_raw(const termios& t) {
    return (t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) == 0 && (t.c_oflag & OPOST) == 0 &&
           (t.c_iflag & (ICRNL | IXON)) == 0;
}

bool is_cooked(const termios& t) {
    return (t.c_lflag & (ECHO | ICANON | ISIG)) == (ECHO | ICANON | ISIG) && (t.c_oflag & OPOST);
}

void draw_sample() {
    screen_fill_rows(0xB0, 0, 0, 80, g_screen.config.rows, 0x17);
    screen_put_text("MAIN MENU", 9, 5, 30, 0x9F);
    screen_fill(0xCD, 0xF9, 40, 10, 20);
}

void expect_terminal_shows_video_buffer(const VtermScreen& term) {
    int wrong = 0;
    for (int i = 0; i < video_cell_count(); ++i) {
        uint8_t ch = cell_char(g_video.cells[i]);
        if (term.raw_cell(i / 80, i % 80).chars[0] != cp437_to_unicode(ch)) {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

class PresenterTty : public ::testing::Test {
protected:
    void SetUp() override { terminal_reset(); }
    void TearDown() override {
        tty_set_write_function(nullptr);
        term_close();
    }
};

TEST_F(PresenterTty, OpenShowsTheScreenAndCloseGivesTheTerminalBack) {
    Pty pty(25, 80);
    pty.start_reader();
    termios before = pty.modes();
    ASSERT_TRUE(tty_open_fds(pty.open_slave(), pty.open_slave(), XTERM_UTF8));
    EXPECT_TRUE(term_is_open());
    EXPECT_TRUE(is_raw(pty.modes()));
    EXPECT_GE(term_input_fd(), 0);
    EXPECT_GE(term_resize_fd(), 0);
    EXPECT_EQ(pty.take_through(tty_setup_bytes()), tty_setup_bytes());

    ASSERT_EQ(screen_init(0), 0);
    draw_sample();
    term_flush();
    VtermScreen term(25, 80);
    term.feed(pty.take_through(SYNC_END));
    expect_terminal_shows_video_buffer(term);

    term_set_mode_bytes("\x1b[?1003h", 8, "\x1b[?1003l", 8);
    term_close();
    EXPECT_FALSE(term_is_open());
    EXPECT_EQ(term_input_fd(), -1);
    std::string restore = pty.take_through(MAIN_SCREEN);
    EXPECT_EQ(restore, tty_restore_bytes());
    EXPECT_NE(restore.find("\x1b[?1003l"), std::string::npos);
    termios after = pty.modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);

    // A second close sends nothing more.
    term_close();
    term_flush();
    screen_fill('x', 7, 5, 0, 0);
    term_flush();
    pty.write_marker("end");
    EXPECT_EQ(pty.take_through("end"), "end");
}

// Opens the terminal layer on pty and draws the sample screen into the buffer.
void open_with_sample(Pty& pty) {
    pty.start_reader();
    ASSERT_TRUE(tty_open_fds(pty.open_slave(), pty.open_slave(), XTERM_UTF8));
    pty.take_through(tty_setup_bytes());
    ASSERT_EQ(screen_init(0), 0);
    draw_sample();
}

TEST_F(PresenterTty, LaterFlushesSendOnlyChanges) {
    Pty pty(25, 80);
    ASSERT_NO_FATAL_FAILURE(open_with_sample(pty));
    term_flush();
    VtermScreen term(25, 80);
    term.feed(pty.take_through(SYNC_END));

    screen_put_text("Exit", 4, 12, 30, 0x8F);
    term_flush();
    std::string change = pty.take_through(SYNC_END);
    EXPECT_LE(change.size(), 48u);
    term.feed(change);
    expect_terminal_shows_video_buffer(term);
}

// The write(2) stand-in of the resize test: the first piece of a frame goes out
// half, then the terminal shrinks to 10 x 5 and SIGWINCH arrives.
Pty* g_shrinking_pty = nullptr;
size_t g_first_piece = 0;

ssize_t write_then_shrink(int fd, const void* bytes, size_t n) {
    if (g_first_piece == 0) {
        g_first_piece = n / 2;
        ssize_t written = write(fd, bytes, g_first_piece);
        g_shrinking_pty->resize(5, 10);
        raise(SIGWINCH);
        return written;
    }
    return write(fd, bytes, n);
}

TEST_F(PresenterTty, ResizeToTinyInTheMiddleOfAFrame) {
    Pty pty(25, 80);
    ASSERT_NO_FATAL_FAILURE(open_with_sample(pty));

    g_shrinking_pty = &pty;
    g_first_piece = 0;
    tty_set_write_function(write_then_shrink);
    std::string expected_frame;
    {
        PresenterState copy = *tty_presenter();
        presenter_render(frame_source_from_video(), copy, expected_frame);
    }
    term_flush();
    tty_set_write_function(nullptr);
    // The frame went out whole, cut by nothing.
    std::string frame = pty.take_through(SYNC_END);
    EXPECT_EQ(frame, expected_frame);

    // The resize is signalled on the self-pipe.
    pollfd resize{term_resize_fd(), POLLIN, 0};
    ASSERT_EQ(poll(&resize, 1, 0), 1);
    term_handle_resize();
    EXPECT_EQ(poll(&resize, 1, 0), 0);
    term_flush();
    std::string notice = pty.take_through(SYNC_END);

    VtermScreen term(25, 80);
    term.feed(frame.substr(0, g_first_piece));
    term.resize(5, 10);
    term.feed(frame.substr(g_first_piece));
    term.feed(notice);
    std::string text = presenter_notice(25, 5, 10);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 10; ++column) {
            uint32_t want = row == 0 ? uint32_t(text[column]) : 0u;
            EXPECT_EQ(term.raw_cell(row, column).chars[0], want) << row << "," << column;
        }
    }
    EXPECT_FALSE(term.modes().cursor_visible);

    // Nothing is drawn while the terminal is too small.
    screen_put_text("more", 4, 1, 1, 0x1F);
    term_flush();
    pty.write_marker("|");
    EXPECT_EQ(pty.take_through("|"), "|");

    // Large enough again: one full redraw.
    pty.resize(25, 80);
    raise(SIGWINCH);
    term_handle_resize();
    term_flush();
    term.resize(25, 80);
    term.feed(pty.take_through(SYNC_END));
    expect_terminal_shows_video_buffer(term);
}

// ---- Signals, in a child process that owns the terminal. ----

void tell_parent(int fd) {
    if (write(fd, "r", 1) != 1) {
        _exit(4);
    }
}

// How the child's run ends once it has drawn its screen. OWN_WRITES: a write past
// the file-size limit and one into a pipe with no reader must fail with EFBIG and
// EPIPE without ending the run; then exit(0) (5 when a write did not fail so).
enum class Ending { WAIT_FOR_SIGNALS, EXIT, TERMINATE, OWN_WRITES };

bool own_writes_fail_and_the_run_goes_on() {
    char path[] = "/tmp/romwright-own-write-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) {
        return false;
    }
    unlink(path);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool too_large = pwrite(file, "x", 1, 4096) < 0 && errno == EFBIG;
    setrlimit(RLIMIT_FSIZE, &before);
    close(file);
    int p[2];
    if (pipe(p) != 0) {
        return false;
    }
    close(p[0]);
    const bool broken = write(p[1], "x", 1) < 0 && errno == EPIPE;
    close(p[1]);
    return too_large && broken;
}

// The child opens the pty, draws, tells the parent, then ends as asked or waits
// for signals; on a resize or continue byte it redraws and tells the parent.
// With modes, the child also switches on what a running form has on: mouse
// reporting, the keyboard modes, and a visible insert-mode cursor at (5, 31).
[[noreturn]] void run_child(const Pty& pty, int ready_fd, Ending ending, bool with_modes = false) {
    setpgid(0, 0);
    alarm(10);  // never outlive a broken test
    screen_state_reset();
    video_buffer_reset();
    if (!tty_open_fds(pty.open_slave(), pty.open_slave(), XTERM_UTF8) || screen_init(0) != 0) {
        _exit(3);
    }
    if (with_modes) {
        mouse_setup(0);
        break_off();
        cursor_move(5, 31);
        cursor_shape_alt();
    }
    draw_sample();
    term_flush();
    tell_parent(ready_fd);
    if (ending == Ending::EXIT) {
        exit(0);
    }
    if (ending == Ending::TERMINATE) {
        std::terminate();
    }
    if (ending == Ending::OWN_WRITES) {
        exit(own_writes_fail_and_the_run_goes_on() ? 0 : 5);
    }
    for (;;) {
        pollfd p{term_resize_fd(), POLLIN, 0};
        if (poll(&p, 1, -1) > 0) {
            term_handle_resize();
            term_flush();
            tell_parent(ready_fd);
        }
    }
}

bool wait_byte(int fd) {
    pollfd p{fd, POLLIN, 0};
    char byte;
    return poll(&p, 1, 5000) == 1 && read(fd, &byte, 1) == 1;
}

TEST(PresenterSignals, EveryWayOutRestoresTheTerminal) {
    struct Case {
        const char* name;
        Ending ending;
        int signal;     // sent by the parent; 0 none
        int end_signal; // the signal that ends the child; 0 a normal exit
    };
    const Case cases[] = {
        {"SIGTERM", Ending::WAIT_FOR_SIGNALS, SIGTERM, SIGTERM},
        {"SIGHUP", Ending::WAIT_FOR_SIGNALS, SIGHUP, SIGHUP},
        {"SIGINT from outside", Ending::WAIT_FOR_SIGNALS, SIGINT, SIGINT},
        {"SIGQUIT", Ending::WAIT_FOR_SIGNALS, SIGQUIT, SIGQUIT},
        {"SIGSEGV", Ending::WAIT_FOR_SIGNALS, SIGSEGV, SIGSEGV},
        {"SIGABRT", Ending::WAIT_FOR_SIGNALS, SIGABRT, SIGABRT},
        {"SIGBUS", Ending::WAIT_FOR_SIGNALS, SIGBUS, SIGBUS},
        {"SIGPIPE", Ending::WAIT_FOR_SIGNALS, SIGPIPE, SIGPIPE},
        {"SIGUSR1", Ending::WAIT_FOR_SIGNALS, SIGUSR1, SIGUSR1},
        {"SIGUSR2", Ending::WAIT_FOR_SIGNALS, SIGUSR2, SIGUSR2},
        {"SIGALRM", Ending::WAIT_FOR_SIGNALS, SIGALRM, SIGALRM},
        {"SIGVTALRM", Ending::WAIT_FOR_SIGNALS, SIGVTALRM, SIGVTALRM},
        {"SIGPROF", Ending::WAIT_FOR_SIGNALS, SIGPROF, SIGPROF},
        {"SIGXCPU", Ending::WAIT_FOR_SIGNALS, SIGXCPU, SIGXCPU},
        {"SIGXFSZ from outside", Ending::WAIT_FOR_SIGNALS, SIGXFSZ, SIGXFSZ},
        {"SIGXFSZ and SIGPIPE of own writes", Ending::OWN_WRITES, 0, 0},
        {"exit() from anywhere", Ending::EXIT, 0, 0},
        {"std::terminate", Ending::TERMINATE, 0, SIGABRT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty pty(25, 80);
        termios before = pty.modes();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        if (child == 0) {
            run_child(pty, ready[1], c.ending);
        }
        pty.start_reader();
        ASSERT_TRUE(wait_byte(ready[0]));
        pty.take_through(SYNC_END);

        if (c.signal != 0) {
            EXPECT_TRUE(is_raw(pty.modes()));
            kill(child, c.signal);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.end_signal != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.end_signal) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_EQ(pty.take_through(MAIN_SCREEN), tty_restore_bytes());
        EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
        close(ready[0]);
        close(ready[1]);
    }
}

TEST(PresenterSignals, StopRestoresAndContinueSetsUpAndRedraws) {
    Pty pty(25, 80);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        run_child(pty, ready[1], Ending::WAIT_FOR_SIGNALS, true);
    }
    pty.start_reader();
    ASSERT_TRUE(wait_byte(ready[0]));
    VtermScreen term(25, 80);
    std::string first = pty.take_through(SYNC_END);
    term.feed(first);
    EXPECT_NE(first.find(MOUSE_REPORTING_ON), std::string::npos);
    EXPECT_NE(first.find(KEYBOARD_MODES_ON), std::string::npos);
    EXPECT_TRUE(term.modes().cursor_visible);

    kill(child, SIGTSTP);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    EXPECT_TRUE(WIFSTOPPED(status));
    std::string restore = pty.take_through(MAIN_SCREEN);
    term.feed(restore);
    EXPECT_NE(restore.find(MOUSE_REPORTING_OFF), std::string::npos);
    EXPECT_NE(restore.find(KEYBOARD_MODES_OFF), std::string::npos);
    EXPECT_TRUE(is_cooked(pty.modes()));

    // Continued: exactly what was on before the stop is on again, the mouse
    // reporting and keyboard modes, and the cursor visible in its insert shape.
    kill(child, SIGCONT);
    ASSERT_TRUE(wait_byte(ready[0]));
    std::string again = pty.take_through(SYNC_END);
    EXPECT_EQ(again.rfind(tty_setup_bytes(), 0), 0u);
    EXPECT_NE(again.find(MOUSE_REPORTING_ON), std::string::npos);
    EXPECT_NE(again.find(KEYBOARD_MODES_ON), std::string::npos);
    EXPECT_TRUE(is_raw(pty.modes()));
    term.feed(again);
    EXPECT_EQ(term.raw_cell(5, 30).chars[0], uint32_t('M'));
    EXPECT_EQ(term.raw_cell(0, 0).chars[0], cp437_to_unicode(0xB0));
    EXPECT_TRUE(term.modes().cursor_visible);
    EXPECT_EQ(term.modes().cursor_shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_EQ(term.cursor().row, 5);
    EXPECT_EQ(term.cursor().col, 31);

    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
