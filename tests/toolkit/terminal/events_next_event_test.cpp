// next_event: the order of its sources, moves within a cell, the button-repeat
// stream, the Alt-alone pseudo key, the live clock and the break handling.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "toolkit/terminal/input/keyboard_state.h"
#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/input/events.h"
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/key_parser.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/time/tick.h"
#include "toolkit/terminal/input/type_ahead.h"

namespace {

constexpr int16_t WINDOW = 101;

struct Event {
    int16_t code;
    uint16_t key;
    int16_t column, row;
    bool operator==(const Event&) const = default;
};

Event next() {
    RunResult ev{};
    next_event(WINDOW, &ev);
    return {ev.code, ev.key, ev.code == EV_KEY ? int16_t{0} : ev.column, ev.code == EV_KEY ? int16_t{0} : ev.row};
}

Event key(uint16_t code) { return {EV_KEY, code, 0, 0}; }

class NextEvent : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        ASSERT_NE(mousedrv_reset(), -1);
        mousedrv_swap_handler(0xFF, mousedrv_callback, nullptr, nullptr);
    }
    static void cell(uint16_t mask, int column, int row) {
        headless_push_mouse(mask, static_cast<int16_t>(column * 8), static_cast<int16_t>(row * 8));
    }
};

// Keys and mouse events waiting together come in the order they were made
// (a name typed and then OK clicked: the click must not overtake the name).
TEST_F(NextEvent, KeysAndMouseEventsComeInTheOrderTheyArrived) {
    headless_push_key(KEY_ENTER);
    cell(MOUSE_MOVED | MOUSE_LEFT_DOWN, 5, 2);
    headless_push_key(KEY_TAB);
    headless_push_key(KEY_ESC);
    cell(MOUSE_LEFT_UP, 5, 2);
    cell(MOUSE_MOVED, 6, 2);
    headless_push_key(KEY_ENTER);
    const Event expected[] = {
        key(KEY_ENTER),          {EV_MOVE, 0, 5, 2}, {EV_LEFT_DOWN, 0, 5, 2}, key(KEY_TAB), key(KEY_ESC),
        {EV_LEFT_UP, 0, 5, 2}, {EV_MOVE, 0, 6, 2}, key(KEY_ENTER),
    };
    for (const Event& e : expected) EXPECT_EQ(next(), e);
}

// A question drops what was typed and clicked before it: keys, mouse events, a
// half-received sequence, and the press of a button still held (its release
// must not click the question, nor may it go on repeating). What comes after
// is delivered.
TEST_F(NextEvent, InputTypedAheadOfAQuestionIsDropped) {
    cell(MOUSE_LEFT_DOWN, 1, 1);
    ASSERT_EQ(next(), (Event{EV_LEFT_DOWN, 0, 1, 1}));   // held: repeats would follow
    headless_push_key(KEY_ENTER);
    headless_push_bytes("\x1b[<0;9;4M", 9);   // a press on cell (8, 3), through the parser
    headless_push_bytes("q\x1b", 2);   // a key and an Esc not yet resolved
    input_drop_typed_ahead();
    for (int i = 0; i < 6; ++i) headless_on_idle([] { headless_advance(60); });   // past the repeat delay
    headless_on_idle([] {
        headless_push_bytes("\x1b[<0;9;4m", 9);   // the release of the dropped press
        headless_push_bytes("y", 1);
    });
    EXPECT_EQ(next(), key(0x1579));
    EXPECT_EQ(kbd_peek(), 0);
    EXPECT_EQ(mouse_ring_front(), nullptr);
}

TEST_F(NextEvent, MovesWithinOneCellAreNotReported) {
    headless_push_mouse(MOUSE_MOVED, 80, 40);   // cell (10, 5)
    headless_push_mouse(MOUSE_MOVED, 83, 47);   // same cell
    headless_push_mouse(MOUSE_MOVED, 88, 47);   // next cell
    headless_push_mouse(MOUSE_LEFT_DOWN, 89, 46);   // a press in the same cell is reported
    headless_push_key(KEY_ESC);
    const Event expected[] = {{EV_MOVE, 0, 10, 5}, {EV_MOVE, 0, 11, 5}, {EV_LEFT_DOWN, 0, 11, 5}, key(KEY_ESC)};
    for (const Event& e : expected) EXPECT_EQ(next(), e);
}

TEST_F(NextEvent, HeldFieldFollowsTheLeftButton) {
    cell(MOUSE_LEFT_DOWN, 1, 1);
    cell(MOUSE_RIGHT_DOWN, 2, 1);
    cell(MOUSE_LEFT_UP, 2, 1);
    RunResult ev{};
    ev.held = 7;
    next_event(WINDOW, &ev);
    EXPECT_EQ(ev.held, HELD_DOWN);
    next_event(WINDOW, &ev);
    EXPECT_EQ(ev.code, EV_RIGHT_DOWN);
    EXPECT_EQ(ev.held, HELD_DOWN);   // other events leave it alone
    next_event(WINDOW, &ev);
    EXPECT_EQ(ev.code, EV_LEFT_UP);
    EXPECT_EQ(ev.held, 0);
}

TEST_F(NextEvent, HoldingTheLeftButtonRepeatsAfterFourTicks) {
    cell(MOUSE_LEFT_DOWN, 3, 3);
    EXPECT_EQ(next().code, EV_LEFT_DOWN);
    uint32_t down_at = clock_ticks();
    EXPECT_EQ(next().code, EV_REPEAT);
    EXPECT_EQ(clock_ticks() - down_at, 4u);
    // From then on one repeat per tick: each call waits for the next tick, so a
    // held scroll arrow moves a list at the clock's pace, not the caller's.
    for (uint32_t i = 1; i <= 20; ++i) {
        EXPECT_EQ(next().code, EV_REPEAT);
        EXPECT_EQ(clock_ticks() - down_at, 4u + i);
    }
    // A key is still taken before the next repeat.
    headless_push_key(KEY_DOWN);
    EXPECT_EQ(next(), key(KEY_DOWN));
    EXPECT_EQ(next().code, EV_REPEAT);
    // The release ends the stream.
    cell(MOUSE_LEFT_UP, 3, 3);
    EXPECT_EQ(next().code, EV_LEFT_UP);
    headless_on_idle([] { headless_push_key(KEY_F1); });
    EXPECT_EQ(next(), key(KEY_F1));
}

// An idle wait sleeps until input comes: no tick wakes it. Only what needs the
// clock (a held button, a busy indicator, a live clock, a delay) or a pending
// Esc bounds the sleep.
TEST_F(NextEvent, OnlyWhatNeedsTheClockWakesAWait) {
    const int64_t tick_us = static_cast<int64_t>(clock_tick_due_us(1)) + 1;
    EXPECT_EQ(events_wait_timeout_us(EventsWait::INPUT), -1);
    EXPECT_GT(events_wait_timeout_us(EventsWait::TICK), 0);
    EXPECT_LE(events_wait_timeout_us(EventsWait::TICK), tick_us);

    cell(MOUSE_LEFT_DOWN, 3, 3);
    EXPECT_EQ(next().code, EV_LEFT_DOWN);
    EXPECT_GT(events_wait_timeout_us(EventsWait::INPUT), 0);
    EXPECT_LE(events_wait_timeout_us(EventsWait::INPUT), tick_us);
    cell(MOUSE_LEFT_UP, 3, 3);
    EXPECT_EQ(next().code, EV_LEFT_UP);
    EXPECT_EQ(events_wait_timeout_us(EventsWait::INPUT), -1);

    for (uint8_t need : {TICK_NEED_BUSY, TICK_NEED_LIVE_CLOCK}) {
        tick_need(need, true);
        EXPECT_LE(events_wait_timeout_us(EventsWait::INPUT), tick_us);
        EXPECT_GE(events_wait_timeout_us(EventsWait::INPUT), 0);
        tick_need(need, false);
        EXPECT_EQ(events_wait_timeout_us(EventsWait::INPUT), -1);
    }

    headless_push_bytes("\x1b", 1);
    EXPECT_GE(events_wait_timeout_us(EventsWait::INPUT), 0);
    EXPECT_LE(events_wait_timeout_us(EventsWait::INPUT), int64_t{PARSER_ESC_TIMEOUT_MS} * 1000);
    EXPECT_EQ(next(), key(KEY_ESC));
    EXPECT_EQ(events_wait_timeout_us(EventsWait::INPUT), -1);
}

TEST_F(NextEvent, AnyOtherMouseEventEndsTheRepeatStream) {
    cell(MOUSE_LEFT_DOWN, 3, 3);
    EXPECT_EQ(next().code, EV_LEFT_DOWN);
    EXPECT_EQ(next().code, EV_REPEAT);
    cell(MOUSE_MOVED, 4, 3);
    EXPECT_EQ(next().code, EV_MOVE);
    headless_on_idle([] { headless_push_key(KEY_F1); });
    EXPECT_EQ(next(), key(KEY_F1));
}

TEST_F(NextEvent, AltAloneOnlyOnThePress) {
    break_off();
    headless_set_shift_flags(SHIFT_ALT);
    EXPECT_EQ(next(), key(KEY_ALT_ALONE));
    // Still held: nothing more; released: nothing either.
    headless_on_idle([] { headless_set_shift_flags(0); });
    headless_on_idle([] { headless_push_key(KEY_F10); });
    EXPECT_EQ(next(), key(KEY_F10));
    // Other shift keys make no event.
    headless_on_idle([] { headless_set_shift_flags(SHIFT_CTRL | SHIFT_LEFT); });
    headless_on_idle([] { headless_push_key(KEY_F1); });
    EXPECT_EQ(next(), key(KEY_F1));
}

TEST_F(NextEvent, AltHeldAtStartUpGivesNothingUntilPressedAgain) {
    headless_set_shift_flags(SHIFT_ALT);
    break_off();
    headless_push_key(0x1E61);
    EXPECT_EQ(next(), key(0x1E61));
    headless_on_idle([] { headless_push_key(0x3062); });
    EXPECT_EQ(next(), key(0x3062));
    headless_on_idle([] { headless_set_shift_flags(0); });
    headless_on_idle([] { headless_set_shift_flags(SHIFT_ALT); });
    EXPECT_EQ(next(), key(KEY_ALT_ALONE));
}

TEST_F(NextEvent, KittyAltKeyPressIsAltAlone) {
    break_off();
    const char press[] = "\x1b[57443;3u";
    const char release_and_a[] = "\x1b[57443;1:3u\x1b[97u";
    headless_push_bytes(press, sizeof press - 1);
    EXPECT_EQ(next(), key(KEY_ALT_ALONE));
    headless_push_bytes(release_and_a, sizeof release_and_a - 1);
    EXPECT_EQ(next(), key(0x1E61));
    EXPECT_EQ(kbd_shift_flags(), 0);
}

TEST_F(NextEvent, LoneEscIsDeliveredAfterItsTimeout) {
    headless_push_bytes("\x1b", 1);
    EXPECT_EQ(next(), key(KEY_ESC));
    EXPECT_GE(headless_now_ms(), PARSER_ESC_TIMEOUT_MS);
    EXPECT_LT(headless_now_ms(), PARSER_ESC_TIMEOUT_MS + 55);
}

TEST_F(NextEvent, LiveClockTicksOncePerSecondWithTheFormsHandle) {
    static std::vector<int16_t> calls;
    calls.clear();
    next_event_set_live_clock_hook([](int16_t window) { calls.push_back(window); });
    // Wait for input for ten seconds of the virtual clock (one tick or so per
    // wait), then type a key.
    static std::function<void()> wait_then_key;
    wait_then_key = [] {
        if (clock_ticks() < 183) {
            headless_advance(55);
            headless_on_idle(wait_then_key);
        } else {
            headless_push_key(KEY_ENTER);
        }
    };
    headless_on_idle(wait_then_key);
    EXPECT_EQ(next(), key(KEY_ENTER));
    EXPECT_EQ(clock_time().seconds, 10);
    EXPECT_EQ(calls, std::vector<int16_t>(10, WINDOW));
}

TEST_F(NextEvent, BreakHandlingIsRecordedHeadless) {
    EXPECT_FALSE(g_keyboard.break_is_off);
    break_off();
    EXPECT_TRUE(g_keyboard.break_is_off);
    break_restore();
    EXPECT_FALSE(g_keyboard.break_is_off);
    EXPECT_FALSE(g_keyboard.modes_sent);   // headless: nothing is sent to a terminal
}

TEST_F(NextEvent, CtrlCAndCtrlBreakKeysAreOrdinaryKeys) {
    break_off();
    headless_push_bytes("\x03\x1a", 2);
    EXPECT_EQ(next(), key(0x2E03));
    EXPECT_EQ(next(), key(0x2C1A));
}

using NextEventDeathTest = NextEvent;

TEST_F(NextEventDeathTest, WaitingForInputNoTestSuppliesStopsTheTest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(next(), "never supplies");
}

}  // namespace
