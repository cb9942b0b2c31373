// Tones: the durations the caller is held for and what the tone log records.
#include <gtest/gtest.h>

#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/time/sound.h"
#include "toolkit/terminal/time/tick.h"

namespace {

uint32_t tick_ms(uint32_t n) { return static_cast<uint32_t>(clock_tick_due_us(n) / 1000); }

class SoundTone : public ::testing::Test {
protected:
    void SetUp() override { headless_reset(); }
};

TEST_F(SoundTone, ClickIsFiftyHertzForTwoTicksFromATickBoundary) {
    headless_advance(10);
    click();
    ASSERT_EQ(headless_tones().size(), 1u);
    const HeadlessTone& t = headless_tones()[0];
    EXPECT_EQ(t.frequency, 50);
    EXPECT_EQ(t.ticks, 2);
    EXPECT_EQ(t.start_ms, tick_ms(1));
    EXPECT_EQ(t.duration_ms, tick_ms(3) - tick_ms(1));   // about 110 ms
    EXPECT_EQ(clock_ticks(), 3u);                         // the caller was held throughout
}

TEST_F(SoundTone, ScreenSetUpWarningIsTwoTonesWithAPauseBetween) {
    tone(2000, 3);
    delay_ticks(3);
    tone(2000, 3);
    ASSERT_EQ(headless_tones().size(), 2u);
    const HeadlessTone& a = headless_tones()[0];
    const HeadlessTone& b = headless_tones()[1];
    for (const HeadlessTone& t : {a, b}) {
        EXPECT_EQ(t.frequency, 2000);
        EXPECT_EQ(t.ticks, 3);
    }
    EXPECT_EQ(a.duration_ms, tick_ms(4) - tick_ms(1));
    // The pause: three ticks of delay, and the second tone starts on the next tick.
    EXPECT_EQ(b.start_ms, tick_ms(8));
    EXPECT_EQ(b.duration_ms, tick_ms(11) - tick_ms(8));
}

TEST_F(SoundTone, ZeroTicksStillStartsOnATick) {
    tone(440, 0);
    ASSERT_EQ(headless_tones().size(), 1u);
    EXPECT_EQ(headless_tones()[0].duration_ms, 0u);
    EXPECT_EQ(clock_ticks(), 1u);
}

}  // namespace
