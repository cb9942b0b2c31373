// The busy indicator driven by the headless clock's ticks through the tick
// hook the start-up installs: when it shows, how its spinner turns, nesting,
// a dialog on top, and the screen it gives back.
#include <gtest/gtest.h>

#include <vector>

#include "support/forms_fixture.h"
#include "toolkit/forms/busy_indicator.h"
#include "toolkit/forms/forms.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/memory/memory.h"

namespace {

// Starts the toolkit so its tick hook drives the indicator, then fills the screen with a known
// background and keeps a copy to compare against after each window goes away.
class Busy : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        ASSERT_EQ(toolkit_startup(0), 0);
        fill_background(0xB1, 0x17);
        before_ = screen();
    }
    void TearDown() override {
        toolkit_shutdown();
        FormsTest::TearDown();
    }
    static std::vector<ScreenCell> screen() {
        std::vector<ScreenCell> cells(video_cell_count());
        for (int i = 0; i < video_cell_count(); ++i) cells[i] = video_load(i);
        return cells;
    }
    // The clock moves on by n ticks (tick k falls due k * TICK_NS after tick 0).
    static void ticks(uint32_t n) {
        // The due time is rounded up to whole milliseconds, so tick n has surely fallen due. For
        // example, 1,000,001 ns becomes (1,000,001 + 999,999) / 1,000,000 = 2 ms. This assumes the
        // headless clock is not already past due_ms.
        uint64_t due_ns = uint64_t{clock_ticks() + n} * TICK_NS;
        auto due_ms = static_cast<uint32_t>((due_ns + 999'999) / 1'000'000);
        headless_advance(due_ms - headless_now_ms());
    }
    static uint8_t spinner_cell() {
        const BusyRecord& b = g_forms.busy[g_forms.busy_current];
        // The cell in the window's second row, two columns left of its right border; 80 is the
        // screen width.
        return cell_char(video_load((b.row + 1) * 80 + b.column + b.width - 3));
    }
    std::vector<ScreenCell> before_;
};

TEST_F(Busy, ShortWorkNeverShowsTheWindow) {
    busy_start("Working");
    // 36 ticks is still inside the delay, so nothing is drawn.
    ticks(36);
    EXPECT_EQ(screen(), before_);
    busy_stop();
    EXPECT_EQ(screen(), before_);
    EXPECT_EQ(g_forms.busy[0].state, BUSY_IDLE);
    EXPECT_EQ(mem_live_blocks(), 0u);
}

TEST_F(Busy, ShowsAfterThirtySixTicksTurnsAndStaysUpForThirtySixTicks) {
    busy_start("Reading the file\nplease wait");
    // Tick 37 is the first one past the delay.
    ticks(37);
    const BusyRecord& b = g_forms.busy[0];
    ASSERT_EQ(b.state, BUSY_SHOWN);
    // 20 = the 16 characters of the longer line + 2 spaces + 2 border cells. 6 = 2 text rows + 2
    // blank rows + 2 borders.
    EXPECT_EQ(b.width, 20);
    EXPECT_EQ(b.height, 6);
    // Centered on the 25 by 80 screen: row 9, column 30.
    EXPECT_EQ(b.row, (25 - 6) / 2);
    EXPECT_EQ(b.column, (80 - 20) / 2);
    const std::map<uint8_t, char> legend = {{0x17, '.'}, {0x07, 's'}};
    std::map<uint8_t, char> scheme = scheme_legend(7);
    scheme.insert(legend.begin(), legend.end());
    EXPECT_TRUE(screen_text_is({"╔══════════════════╗", "║                  ║", "║ Reading the file ║",
                                "║ please wait      ║", "║                  ║", "╚══════════════════╝"},
                               DumpRect{b.row, b.column, 6, 20}));
    // A spinner step every fourth tick: vertical line, slash, horizontal line, backslash.
    std::vector<uint8_t> seen;
    for (int i = 0; i < 4; ++i) {
        ticks(4);
        seen.push_back(spinner_cell());
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{0xB3, '/', 0xC4, '\\'}));
    // Visible for 16 ticks so far: the stop holds the program for the rest.
    const uint32_t start = clock_ticks();
    busy_stop();
    // 16 ticks shown so far + the 20 that the stop waits = 36 visible ticks.
    EXPECT_EQ(clock_ticks() - start, 20u);
    EXPECT_EQ(screen(), before_);
    EXPECT_EQ(mem_live_blocks(), 0u);
}

TEST_F(Busy, ADialogOnTopHidesItUntilTheDialogIsGone) {
    busy_start("Working");
    ticks(37);
    ASSERT_EQ(g_forms.busy[0].state, BUSY_SHOWN);
    SectionDesc text{.text = "a question"};
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &text, nullptr);
    ASSERT_EQ(form_show(h), 0);
    // Showing the dialog moves the indicator to BUSY_SHOW_AGAIN at once, before any tick.
    EXPECT_EQ(g_forms.busy[0].state, BUSY_SHOW_AGAIN);
    ticks(10);
    EXPECT_EQ(g_forms.busy[0].state, BUSY_SHOW_AGAIN) << "nothing while another window is on top";
    ASSERT_EQ(form_destroy(h), 0);
    // The destroy restores the background without the indicator. Only the next tick draws it
    // again.
    EXPECT_EQ(screen(), before_) << "the dialog's saved background holds no busy window";
    ticks(1);
    EXPECT_EQ(g_forms.busy[0].state, BUSY_SHOWN);
    EXPECT_NE(screen(), before_);
    busy_stop();
    EXPECT_EQ(screen(), before_);
}

TEST_F(Busy, NestedIndicatorsHideAndShowTheOuterOne) {
    busy_start("Outer work");
    ticks(37);
    busy_start("Inner");
    // The inner indicator takes the next slot of the stack.
    EXPECT_EQ(g_forms.busy_current, 1);
    ticks(37);
    // Once the inner indicator shows after its own 37 ticks, the outer one is waiting to be shown
    // again.
    EXPECT_EQ(g_forms.busy[0].state, BUSY_SHOW_AGAIN);
    EXPECT_EQ(g_forms.busy[1].state, BUSY_SHOWN);
    busy_stop();
    EXPECT_EQ(g_forms.busy_current, 0);
    // One tick after the inner indicator stops, the outer one is drawn again.
    ticks(1);
    EXPECT_EQ(g_forms.busy[0].state, BUSY_SHOWN);
    // The outer text sits two rows and two columns inside the window: past the border and the
    // blank row, then past the border and one space.
    EXPECT_TRUE(screen_text_is({"Outer work"}, DumpRect{g_forms.busy[0].row + 2, g_forms.busy[0].column + 2, 1, 10}));
    busy_stop();
    EXPECT_EQ(screen(), before_);
    EXPECT_EQ(mem_live_blocks(), 0u);
}

TEST_F(Busy, TheRedrawGuardLetsTheTickOnlyCount) {
    busy_start("Working");
    // A negative guard lets the ticks count but not draw, so after it is cleared a single tick is
    // enough to show the window.
    g_forms.redraw_guard = -1;
    ticks(50);
    EXPECT_EQ(g_forms.busy[0].state, BUSY_WAITING);
    EXPECT_EQ(screen(), before_);
    g_forms.redraw_guard = 0;
    ticks(1);
    EXPECT_EQ(g_forms.busy[0].state, BUSY_SHOWN);
    busy_stop();
    EXPECT_EQ(screen(), before_);
}

TEST_F(Busy, StartsBeyondTheStackAreIgnoredWithTheirStops) {
    // Starts beyond BUSY_DEPTH do not push, yet the same number of stops must unwind to slot 0
    // without going below it.
    for (int i = 0; i < BUSY_DEPTH + 3; ++i) busy_start("deep");
    EXPECT_EQ(g_forms.busy_current, BUSY_DEPTH - 1);
    for (int i = 0; i < BUSY_DEPTH + 3; ++i) busy_stop();
    EXPECT_EQ(g_forms.busy_current, 0);
    EXPECT_EQ(g_forms.busy[0].state, BUSY_IDLE);
    EXPECT_EQ(mem_live_blocks(), 0u);
}

}  // namespace
