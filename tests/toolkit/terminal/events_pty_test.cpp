// The input side on a real terminal (a pseudo-terminal): bytes typed at the
// terminal reach next_event through poll(), the tick timer drives the clock,
// and the keyboard and mouse modes go out and into the restore bytes.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/input/events.h"
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/tty/terminal_io.h"
#include "toolkit/terminal/time/tick.h"
#include "toolkit/terminal/tty/tty.h"
#include "toolkit/terminal/input/type_ahead.h"

namespace {

// The terminal's end: everything the program writes is collected on a thread.
class EventsPty : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        reader_ = std::thread([this] {
            char buffer[4096];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                    ssize_t n = read(master_, buffer, sizeof buffer);
                    if (n <= 0) break;
                    std::lock_guard<std::mutex> lock(mutex_);
                    output_.append(buffer, static_cast<size_t>(n));
                }
            }
        });
        ASSERT_TRUE(tty_open_fds(dup(slave_), slave_, TtyEnvironment{"xterm-256color", "", true, false}));
    }
    void TearDown() override {
        term_close();
        stop_ = true;
        reader_.join();
        close(master_);
        headless_reset();
    }
    void type(const std::string& bytes) const {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The terminal changes size; SIGWINCH reaches this process by hand, as it
    // does not run in the pseudo-terminal's session.
    void resize(int rows, int columns) const {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &size);
        raise(SIGWINCH);
    }
    // Waits (briefly, for the reader thread) until the output holds text.
    bool output_has(const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (output_.find(text) != std::string::npos) return true;
            }
            usleep(5000);
        }
        return false;
    }

    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
};

RunResult next() {
    RunResult ev{};
    next_event(100, &ev);
    return ev;
}

TEST_F(EventsPty, TypedBytesArriveAsKeys) {
    ASSERT_TRUE(term_is_open());
    type("\x1b[A" "q\x1b[1;5H");
    const uint16_t expected[] = {KEY_UP, 0x1071, KEY_CTRL_HOME};
    for (uint16_t code : expected) {
        RunResult ev = next();
        EXPECT_EQ(ev.code, EV_KEY);
        EXPECT_EQ(ev.key, code);
    }
}

// What the terminal sent but the program had not read yet counts as typed
// ahead too; what comes after the drop is read.
TEST_F(EventsPty, UnreadTypedAheadBytesAreDropped) {
    type("\r\x1b[A");
    input_drop_typed_ahead();
    type("y");
    RunResult ev = next();
    EXPECT_EQ(ev.code, EV_KEY);
    EXPECT_EQ(ev.key, 0x1579);
}

TEST_F(EventsPty, ALoneEscArrivesAfterItsTimeout) {
    type("\x1b");
    RunResult ev = next();
    EXPECT_EQ(ev.key, KEY_ESC);
}

TEST_F(EventsPty, TheTickTimerDrivesTheClock) {
    uint32_t start = clock_ticks();
    wait_tick();
    EXPECT_GE(clock_ticks(), start + 1);
    delay_ticks(2);
    EXPECT_GE(clock_ticks(), start + 3);
}

// While the terminal is too small for the screen the program shows a notice
// and cannot be seen: keys and clicks made then are dropped (a blind Enter must
// not confirm the dialog under the notice); typing after the terminal is large
// enough again arrives as usual.
TEST_F(EventsPty, InputWhileTheTerminalIsTooSmallIsDropped) {
    ASSERT_NE(mousedrv_reset(), -1);
    mousedrv_swap_handler(0xFF, mousedrv_callback, nullptr, nullptr);
    resize(20, 60);
    events_poll();
    term_flush();
    ASSERT_TRUE(output_has("Romwright needs a terminal of 80 x 25"));
    type("\r\x1b[<0;5;5M\x1b[<0;5;5m");
    std::thread later([this] {
        usleep(150000);
        resize(25, 80);
        usleep(50000);
        type("y");
    });
    RunResult ev = next();
    later.join();
    EXPECT_EQ(ev.code, EV_KEY);
    EXPECT_EQ(ev.key, 0x1579);
    mousedrv_swap_handler(0, nullptr, nullptr, nullptr);
}

// The times this thread went to sleep and was woken (voluntary switches).
long wake_ups() {
    FILE* f = fopen("/proc/thread-self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    long n = -1;
    while (fgets(line, sizeof line, f) != nullptr)
        if (sscanf(line, "voluntary_ctxt_switches: %ld", &n) == 1) break;
    fclose(f);
    return n;
}

// A form waiting for a key, with mouse reporting and the busy hook installed
// as while running, sleeps until the key comes: no clock tick wakes it.
TEST_F(EventsPty, AnIdleWaitIsNotWokenByTheClock) {
    ASSERT_NE(mousedrv_reset(), -1);
    mousedrv_swap_handler(0xFF, mousedrv_callback, nullptr, nullptr);
    tick_set_busy_hook([] {});
    tick_hook_install();
    std::thread later([this] {
        usleep(600000);   // about 11 ticks
        type("q");
    });
    long before = wake_ups();
    RunResult ev = next();
    long after = wake_ups();
    later.join();
    EXPECT_EQ(ev.key, 0x1071);
    ASSERT_GE(before, 0);
    EXPECT_LE(after - before, 2) << "woken " << after - before << " times while idle";
    tick_hook_remove();
    mousedrv_swap_handler(0, nullptr, nullptr, nullptr);
}

TEST_F(EventsPty, ModesGoOutAndIntoTheRestoreBytes) {
    break_off();
    EXPECT_TRUE(output_has(KEYBOARD_MODES_ON));
    ASSERT_NE(mousedrv_reset(), -1);
    mousedrv_swap_handler(0xFF, mousedrv_callback, nullptr, nullptr);
    EXPECT_TRUE(output_has(MOUSE_REPORTING_ON));
    std::string restore = tty_restore_bytes();
    EXPECT_NE(restore.find(KEYBOARD_MODES_OFF), std::string::npos);
    EXPECT_NE(restore.find(MOUSE_REPORTING_OFF), std::string::npos);

    // A click at the terminal's column 31, row 11 is cell (30, 10).
    type("\x1b[<0;31;11M");
    RunResult ev = next();
    EXPECT_EQ(ev.code, EV_MOVE);
    ev = next();
    EXPECT_EQ(ev.code, EV_LEFT_DOWN);
    EXPECT_EQ(ev.column, 30);
    EXPECT_EQ(ev.row, 10);

    mousedrv_swap_handler(0, nullptr, nullptr, nullptr);
    break_restore();
    EXPECT_TRUE(output_has(MOUSE_REPORTING_OFF));
    EXPECT_TRUE(output_has(KEYBOARD_MODES_OFF));
    restore = tty_restore_bytes();
    EXPECT_EQ(restore.find(KEYBOARD_MODES_OFF), std::string::npos);
    EXPECT_EQ(restore.find(MOUSE_REPORTING_OFF), std::string::npos);
}

}  // namespace
