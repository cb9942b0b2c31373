// Toolkit start-up and shut-down over the headless terminal layer: what each
// option touches, what a failed start-up leaves alone, and the screen a
// shut-down with windows still open gives back.
#include <gtest/gtest.h>

#include <vector>

#include "support/forms_fixture.h"
#include "toolkit/forms/busy_indicator.h"
#include "toolkit/forms/forms.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/toolkit_startup.h"
#include "toolkit/terminal/platform/counters.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/memory/memory.h"
#include "toolkit/terminal/time/tick.h"

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        forms_test_reset();
        video_buffer_configure(ADAPTER_VGA, 3, 50);
    }
    void TearDown() override { forms_test_reset(); }
};

TEST_F(Startup, SetsTheFormsStartValuesAndHooksAndShutDownUndoesThem) {
    ASSERT_EQ(toolkit_startup(0), 0);
    EXPECT_EQ(g_forms.f1_mark.column, 72);
    EXPECT_EQ(g_forms.f1_mark.length, 7);
    EXPECT_EQ(g_forms.cascade[1].top, 3);
    EXPECT_EQ(g_forms.cascade[1].left, 2);
    EXPECT_EQ(g_forms.dialog_depth, 1);
    EXPECT_EQ(g_forms.pinned_help_lines, 5);
    EXPECT_EQ(g_forms.busy_current, 0);
    EXPECT_EQ(screen_config().insert_flag, 0);
    EXPECT_EQ(mouse_off(), 0);
    EXPECT_EQ(mouse_state().handler, mousedrv_callback);
    EXPECT_TRUE(kbd_break_is_off());
    EXPECT_TRUE(tick_hook_installed());
    EXPECT_EQ(screen_config().rows, 25);

    toolkit_shutdown();
    EXPECT_EQ(mouse_state().handler, nullptr) << "the previous handler is back";
    EXPECT_FALSE(kbd_break_is_off());
    EXPECT_FALSE(tick_hook_installed());
    EXPECT_FALSE(screen_initialised());
}

TEST_F(Startup, NoPointerDeviceMakesNoMouseCallAtAll) {
    g_forms.pinned_help_lines = 8;   // set before: kept
    ASSERT_EQ(toolkit_startup(TOOLKIT_OPT_NO_MOUSE), 0);
    EXPECT_EQ(mouse_off(), -1);
    EXPECT_EQ(g_forms.pinned_help_lines, 8);
    toolkit_shutdown();
    EXPECT_EQ(terminal_counters().mouse_driver_calls, 0u);
}

TEST_F(Startup, MoreRowsGiveFiftyRowsAndThePointerReachesTheLast) {
    ASSERT_EQ(toolkit_startup(TOOLKIT_OPT_MORE_ROWS), 0);
    EXPECT_EQ(screen_config().rows, 50);
    EXPECT_EQ(mouse_state().range_y_max, 399);
    toolkit_shutdown();
}

TEST_F(Startup, AFailedStartUpTouchesNothingAndItsShutDownRestoresNothing) {
    video_buffer_configure(ADAPTER_CGA, 0x04, 25, false);
    EXPECT_EQ(toolkit_startup(0), -7);
    EXPECT_EQ(terminal_counters().mouse_driver_calls, 0u);
    EXPECT_FALSE(kbd_break_is_off());
    EXPECT_FALSE(tick_hook_installed());
    const uint32_t mode_calls = terminal_counters().bios_cell_calls;
    toolkit_shutdown();
    EXPECT_EQ(terminal_counters().mouse_driver_calls, 0u);
    EXPECT_FALSE(tick_hook_installed());
    EXPECT_EQ(video_state().mode, 0x04) << "no mode set back";
    EXPECT_EQ(terminal_counters().bios_cell_calls, mode_calls);
}

// Shut-down with windows open takes them down from the top, each giving back
// what lay under it; a screen frame blanks the whole screen in 07h.
TEST_F(Startup, ShutDownWithWindowsOpenRestoresTheScreenAndFreesThem) {
    for (bool frame : {false, true}) {
        SCOPED_TRACE(frame ? "with a screen frame" : "dialogs only");
        forms_test_reset();
        video_buffer_configure(ADAPTER_VGA, 3, 25);
        ASSERT_EQ(toolkit_startup(0), 0);
        fill_background('#', 0x1E);
        std::vector<ScreenCell> before(video_cell_count());
        for (int i = 0; i < video_cell_count(); ++i) before[i] = video_load(i);
        SectionDesc text{.text = "a dialog"};
        SectionDesc other{.text = "another one, wider than the first"};
        ButtonDesc ok{.label = "OK=Enter", .code = -1, .help = "Accept", .key = KEY_ENTER};
        if (frame) {
            ASSERT_EQ(form_show(form_create(WIN_SCREEN, 0, "Frame", nullptr, nullptr)), 0);
        }
        ASSERT_EQ(form_show(form_create(WIN_DIALOG, 0, "ONE", &text, &ok)), 0);
        ASSERT_EQ(form_show(form_create(WIN_DIALOG, 0, "TWO", &other, &ok)), 0);
        toolkit_shutdown();
        EXPECT_EQ(g_forms.live_count, 0);
        EXPECT_EQ(mem_live_blocks(), 0u);
        // The "F1=Help" place (row 0, columns 72 to 78) and the hint line (the
        // bottom row) are the status lines', not a window's.
        for (int i = 0; i < video_cell_count(); ++i) {
            if (!frame && ((i >= 72 && i < 79) || i >= 24 * 80)) continue;
            ASSERT_EQ(video_load(i), frame ? make_cell(' ', 0x07) : before[i]) << "cell " << i;
        }
        // The toolkit can start again and numbers its windows from 100.
        ASSERT_EQ(toolkit_startup(0), 0);
        EXPECT_EQ(form_create(WIN_SCREEN, 0, nullptr, nullptr, nullptr), 100);
        toolkit_shutdown();
    }
}

}  // namespace
