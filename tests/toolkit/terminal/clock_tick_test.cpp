// The clock on the virtual clock: tick times, the DOS time built on the ticks,
// the tick hook, and the waits counted in ticks.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/time/tick.h"

namespace {

class ClockTick : public ::testing::Test {
protected:
    // Every test starts at tick 0 and millisecond 0, which the expected tick counts and times rely
    // on.
    void SetUp() override { headless_reset(); }
};

TEST_F(ClockTick, TicksFallEvery65536PitCounts) {
    struct Case {
        uint32_t ms;
        uint32_t ticks;
    };
    // 54.925 ms a tick: 18 ticks in a second, 1092 in a minute.
    const Case cases[] = {{54, 0}, {55, 1}, {1000, 18}, {1044, 19}, {60000, 1092}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        headless_reset();
        headless_advance(c.ms);
        EXPECT_EQ(clock_ticks(), c.ticks);
        EXPECT_EQ(headless_now_ms(), c.ms);
    }
}

TEST_F(ClockTick, DosTimeHundredthsChangeAtEveryTick) {
    DosTime last = clock_time();
    EXPECT_EQ(last.hundredths, 0);
    // A tick lasts about 5.49 hundredths, so the hundredths never repeat from one tick to the
    // next. 2000 ticks, about 110 seconds, also cross the second and minute rollovers.
    for (int i = 0; i < 2000; ++i) {
        tick_fire();
        DosTime now = clock_time();
        ASSERT_NE(now.hundredths, last.hundredths) << "tick " << i + 1;
        last = now;
    }
}

TEST_F(ClockTick, DosTimeFollowsTheTicks) {
    struct Case {
        uint32_t ticks;
        DosTime time;
    };
    // About 65,543 ticks make an hour.
    const Case cases[] = {
        {0, {0, 0, 0, 0}},
        {1, {0, 0, 0, 5}},
        {19, {0, 0, 1, 4}},
        {1092, {0, 0, 59, 97}},
        {1093, {0, 1, 0, 3}},
        {65543, {0, 59, 59, 97}},
        {65544, {1, 0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        clock_set_ticks(c.ticks);
        DosTime t = clock_time();
        EXPECT_EQ(t.hours, c.time.hours);
        EXPECT_EQ(t.minutes, c.time.minutes);
        EXPECT_EQ(t.seconds, c.time.seconds);
        EXPECT_EQ(t.hundredths, c.time.hundredths);
    }
}

// Holds clock_ticks() as it was at each busy-step call, so the vector shows exactly which ticks
// ran the step.
std::vector<uint32_t> g_hook_ticks;
void record_tick() { g_hook_ticks.push_back(clock_ticks()); }

TEST_F(ClockTick, BusyStepRunsOncePerTickOnlyWhileInstalled) {
    g_hook_ticks.clear();
    tick_set_busy_hook(record_tick);
    // Ticks fall at 54.9, 109.9 and 164.8 ms, so 200 ms gives three. Advancing to 500 ms reaches
    // tick 9 at 494.3 ms, and 800 ms reaches tick 14 at 769 ms.
    headless_advance(200);   // not installed yet: ticks 1..3 run no step
    tick_hook_install();
    headless_advance(300);   // ticks 4..9
    tick_hook_remove();
    headless_advance(300);
    EXPECT_EQ(g_hook_ticks, (std::vector<uint32_t>{4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(clock_ticks(), 14u);
}

TEST_F(ClockTick, WaitTickReturnsAtTheNextTickBoundary) {
    // 20 ms is inside the first tick, so wait_tick stops at that tick's boundary, 54.925 ms, read
    // back as 54.
    headless_advance(20);
    wait_tick();
    EXPECT_EQ(clock_ticks(), 1u);
    EXPECT_EQ(headless_now_ms(), 54u);
    wait_tick();
    EXPECT_EQ(clock_ticks(), 2u);
}

TEST_F(ClockTick, DelayTicksCountsTicks) {
    // The wait ends exactly on tick n, at clock_tick_due_us(n). With n = 0 it returns at once and
    // leaves the clock at 7 ms.
    for (uint16_t n : {0, 1, 2, 18, 100}) {
        SCOPED_TRACE(n);
        headless_reset();
        headless_advance(7);
        delay_ticks(n);
        EXPECT_EQ(clock_ticks(), n);
        EXPECT_EQ(headless_now_ms(), n == 0 ? 7u : static_cast<uint32_t>(clock_tick_due_us(n) / 1000));
    }
}

TEST_F(ClockTick, TheBusyStepRunsDuringDelays) {
    g_hook_ticks.clear();
    tick_set_busy_hook(record_tick);
    // Once the hook is installed, delay_ticks runs the busy step once for each tick it waits
    // through.
    tick_hook_install();
    delay_ticks(3);
    EXPECT_EQ(g_hook_ticks, (std::vector<uint32_t>{1, 2, 3}));
}

}  // namespace
