// The input side on a real terminal (a pseudo-terminal): bytes typed at the
// terminal reach next_event through poll(), the tick timer drives the clock,
// and the keyboard and mouse modes go out and into the restore bytes.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "harness.h"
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

// The terminal's end is a pty whose program side this process opens as its
// terminal; what it writes is read when a test looks for it.
class EventsPty : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        ASSERT_EQ(pty_.start_error(), "");
        ASSERT_TRUE(tty_open_fds(dup(pty_.program_side()), dup(pty_.program_side()),
                                 TtyEnvironment{"xterm-256color", "", true, false}));
    }
    void TearDown() override {
        term_close();
        headless_reset();
    }
    void type(const std::string& bytes) { pty_.send_bytes(bytes); }
    // The terminal changes size; SIGWINCH reaches this process by hand, as it
    // does not run in the pseudo-terminal's session.
    void resize(int rows, int columns) {
        pty_.resize(rows, columns);
        raise(SIGWINCH);
    }
    bool output_has(const std::string& text) {
        return pty_.wait_until([&] { return pty_.transcript().find(text) != std::string::npos; });
    }

    E2eSession pty_{E2eLaunch{}};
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
