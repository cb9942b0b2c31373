// Cursor operations and the insert flag's cursor shapes.
#include <gtest/gtest.h>

#include "toolkit/terminal/screen/screen_state.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/screen/video_buffer_bios.h"

namespace {

// Positions pack as row * 256 + column. Hiding on a 25-row screen parks the cursor at row 25,
// giving 6400, and remembers 10,20 in parked_cursor. Showing it again gives 10 * 256 + 20 = 2580.
TEST(Cursor, HideParksOneRowBelowTheScreenAndShowComesBack) {
    for (int rows : {25, 43, 50}) {
        screen_state_reset();
        ASSERT_EQ(screen_init_headless(rows), 0);
        cursor_move(10, 20);
        cursor_hide();
        EXPECT_EQ(cursor_get_position(), rows * 256) << rows;
        EXPECT_EQ(g_screen.config.parked_cursor.row, 10);
        EXPECT_EQ(g_screen.config.parked_cursor.column, 20);
        cursor_show();
        EXPECT_EQ(cursor_get_position(), 10 * 256 + 20) << rows;
    }
}

TEST(Cursor, SaveAndRestorePositionAndShape) {
    screen_state_reset();
    ASSERT_EQ(screen_init_headless(25), 0);
    cursor_move(4, 79);
    cursor_shape_alt();
    CursorState saved{};
    cursor_save(&saved);
    EXPECT_EQ(saved.row, 4);
    EXPECT_EQ(saved.column, 79);
    EXPECT_EQ(saved.start_line, 6);
    EXPECT_EQ(saved.end_line, 7);

    cursor_move(0, 0);
    cursor_shape_normal();
    cursor_restore(&saved);
    CursorState now{};
    cursor_save(&now);
    EXPECT_EQ(now.row, 4);
    EXPECT_EQ(now.column, 79);
    EXPECT_EQ(now.start_line, 6);
    EXPECT_EQ(now.end_line, 7);
}

TEST(Cursor, ToggleInsertSwitchesFlagAndShape) {
    screen_state_reset();
    ASSERT_EQ(screen_init_headless(25), 0);
    g_screen.config.insert_flag = 0;
    cursor_shape_normal();
    struct Step {
        int16_t flag;
        uint16_t start, end;
    };
    const Step steps[] = {{-1, 6, 7}, {0, 3, 7}, {-1, 6, 7}};
    for (const Step& step : steps) {
        toggle_insert();
        EXPECT_EQ(g_screen.config.insert_flag, step.flag);
        CursorState now = vbios_get_cursor(0);
        EXPECT_EQ(now.start_line, step.start);
        EXPECT_EQ(now.end_line, step.end);
    }
    // Any non-zero flag counts as insert.
    g_screen.config.insert_flag = 1;
    // A flag of 1 toggles to 0, so the toggle tests for non-zero rather than comparing with -1.
    toggle_insert();
    EXPECT_EQ(g_screen.config.insert_flag, 0);
}

}  // namespace
