// One reset for the whole terminal layer: whatever a test left behind (a
// screen set up, a mouse handler, keys typed ahead, a held button, the clock
// moved on, a failing allocator), the next test starts from the state at load.
#include <gtest/gtest.h>

#include "toolkit/terminal/platform/counters.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/backend/terminal_reset.h"
#include "toolkit/terminal/input/events.h"
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/display/mouse_setup.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_output.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/memory/memory.h"
#include "toolkit/terminal/time/tick.h"

#include "support/allocation_failure.h"

namespace {

// Does nothing, so the test can register a busy hook that the reset has to remove.
void no_step() {}

// Changes every part of the terminal layer first, then resets once and checks each part.
TEST(TerminalReset, EverythingBackToTheStateAtLoad) {
    // Clears whatever earlier tests left, so the changes below are the only ones.
    terminal_reset();
    // Fifty rows, so that the later return to 25 rows is visible.
    ASSERT_EQ(screen_init_headless(50, SCREEN_OPT_MONO), 0);
    mouse_setup(0);
    // The cell at index 3 * 80, checked after the reset, lies inside this fill.
    screen_fill('x', 0x1F, 80, 3, 0);
    headless_push_key(KEY_F1);
    headless_push_mouse(MOUSE_LEFT_DOWN, 8, 8);
    RunResult ev{};
    next_event(100, &ev);
    tick_set_busy_hook(no_step);
    tick_hook_install();
    tick_need(TICK_NEED_LIVE_CLOCK, true);
    headless_advance(1000);
    // From here allocations fail, so the mem_alloc below returns null.
    fail_allocations_from(1);
    void* leaked = mem_alloc(1, 1);
    EXPECT_EQ(leaked, nullptr);

    terminal_reset();
    EXPECT_FALSE(screen_initialised());
    EXPECT_EQ(video_state().rows, 25);
    // The filled cell must be back to a blank with attribute 07h.
    EXPECT_EQ(video_state().cells[3 * 80], make_cell(' ', 0x07));
    EXPECT_EQ(mouse_state().handler, nullptr);
    EXPECT_EQ(mouse_state().read_index, mouse_state().write_index);
    EXPECT_EQ(terminal_counters().mouse_driver_calls, 0u);
    EXPECT_EQ(kbd_peek(), 0);
    EXPECT_EQ(clock_ticks(), 0u);
    EXPECT_EQ(headless_now_ms(), 0u);
    EXPECT_FALSE(tick_hook_installed());
    EXPECT_FALSE(tick_needed());
    EXPECT_EQ(events_wait_timeout_us(EventsWait::INPUT), -1);
    // A successful allocation shows the failure injection was cleared. Freeing it then leaves zero
    // live blocks, as after load.
    void* block = mem_alloc(1, 1);
    EXPECT_NE(block, nullptr);
    mem_free(block);
    EXPECT_EQ(mem_live_blocks(), 0u);
}

}  // namespace
