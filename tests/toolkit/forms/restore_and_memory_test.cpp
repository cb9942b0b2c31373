// What a form leaves behind: the screen as it was after show and destroy, and
// no memory block after any allocation fails.
#include <gtest/gtest.h>

#include <vector>

#include "support/allocation_failure.h"
#include "support/forms_fixture.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/memory/memory.h"

namespace {

class RestoreAndMemory : public FormsTest {};

// The screen between the status line (row 0) and the hint line (the bottom
// row): those two belong to the toolkit and follow the focus, not a window.
std::vector<ScreenCell> whole_screen() {
    std::vector<ScreenCell> cells;
    // Indices from SCREEN_COLUMNS up to count - SCREEN_COLUMNS - 1 leave out exactly the first and
    // the last screen row.
    for (int i = SCREEN_COLUMNS; i < video_cell_count() - SCREEN_COLUMNS; ++i) cells.push_back(video_load(i));
    return cells;
}

// A pattern that shows any cell put back in the wrong place.
void patterned_background() {
    // Letters repeat every 26 cells and attributes every 7. Since 26 and 7 share no factor, a cell
    // put back k places off still matches only when k is a multiple of 182.
    for (int i = 0; i < video_cell_count(); ++i)
        video_store(i, make_cell(static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(0x10 + i % 7)));
}

// One form's descriptors: a text section whose Field entry takes up to 8 characters in text_value
// and is followed by a list of width 6, plus the buttons OK (-1) and Cancel (0).
struct Forms {
    char text_value[9] = "value";
    int16_t selected = 1;
    ItemDesc list{.type = ITEM_LIST, .label_row = -1, .label = "List", .value_row_offset = -1,
                  .display_width = 6, .length = 3, .value = &selected, .data = "a\nb\nc\nd\ne"};
    ItemDesc field{.next = &list, .type = ITEM_TEXT, .label_row = -1, .label = "Field",
                   .value_row_offset = 0, .value_column_offset = 7, .length = 8, .value = text_value};
    SectionDesc text{.text = "A form with\ntwo lines", .items = &field};
    ButtonDesc cancel{.label = "Cancel=ESC", .code = 0, .key = KEY_ESC};
    ButtonDesc ok{.next = &cancel, .label = "OK=Enter", .code = -1, .key = KEY_ENTER};
};

TEST_F(RestoreAndMemory, ShowThenDestroyLeavesTheScreenAsItWas) {
    // 27 runs in all: three heights, three window kinds and one to three stacked windows, each on
    // a freshly patterned screen.
    for (int rows : {25, 43, 50}) {
        for (WindowKind kind : {WIN_DIALOG, WIN_ERROR, WIN_WARNING}) {
            for (int depth = 1; depth <= 3; ++depth) {
                start_screen(rows);
                patterned_background();
                std::vector<ScreenCell> before = whole_screen();
                // Each window gets its own descriptor set, made fresh on every run.
                Forms forms[3];
                std::vector<int16_t> handles;
                for (int i = 0; i < depth; ++i) {
                    int16_t h = form_create(kind, 0, "Title", &forms[i].text, &forms[i].ok);
                    ASSERT_GE(h, 100);
                    ASSERT_EQ(form_show(h), 0);
                    handles.push_back(h);
                }
                // The windows are destroyed in the reverse order of showing, newest first.
                for (int i = depth - 1; i >= 0; --i) ASSERT_EQ(form_destroy(handles[i]), 0);
                EXPECT_EQ(whole_screen(), before) << rows << " rows, kind " << kind << ", " << depth << " deep";
                EXPECT_EQ(mem_live_blocks(), 0u);
            }
        }
    }
}

TEST_F(RestoreAndMemory, AWindowBelowGetsItsScrollBarAndButtonsBack) {
    // The second section's twenty lines make the lower window tall enough for a scroll bar. Its
    // buttons are OK and Cancel.
    Forms below_forms;
    static const char tall[] = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20";
    below_forms.cancel.next = nullptr;
    SectionDesc more{.text = tall};
    below_forms.text.next = &more;
    int16_t below = form_create(WIN_DIALOG, 0, nullptr, &below_forms.text, &below_forms.ok);
    ASSERT_EQ(form_show(below), 0);
    // The snapshot has the lower window fully drawn. After the top window goes, the screen must
    // match it again, scroll bar and buttons included.
    std::vector<ScreenCell> shown = whole_screen();
    SectionDesc small{.text = "on top"};
    int16_t top = form_create(WIN_DIALOG, 0, nullptr, &small, nullptr);
    ASSERT_EQ(form_show(top), 0);
    const WindowRec* w = form_window(below);
    // This cell sits three rows into the lower window's right inner column, where its scroll bar
    // goes. It stays blank while the other window is shown.
    EXPECT_TRUE(screen_text_is({" "}, DumpRect{w->first_client_row + 3, w->right_inner_column, 1, 1}))
        << "no scroll bar while another window is on top";
    ASSERT_EQ(form_destroy(top), 0);
    EXPECT_EQ(whole_screen(), shown);
}

TEST_F(RestoreAndMemory, EveryFailedAllocationGivesAValidCodeAndLeaksNothing) {
    bool completed = false;
    // Each round moves the failure point one allocation later. The loop stops at the first round
    // in which both windows got their saved backgrounds, or after 40 rounds.
    for (int n = 0; n < 40 && !completed; ++n) {
        start_screen(25);
        patterned_background();
        std::vector<ScreenCell> before = whole_screen();
        Forms outer, inner;
        fail_allocations_from(n + 1);
        int16_t first = form_create(WIN_DIALOG, 0, "Outer", &outer.text, &outer.ok);
        // A failed create must return -2, never a handle.
        ASSERT_TRUE(first == 100 || first == -2) << "n = " << n << ": " << first;
        int16_t second = -2;
        if (first == 100) {
            int16_t shown = form_show(first);
            ASSERT_TRUE(shown == 0 || shown == -2) << "n = " << n;
            second = form_create(WIN_ERROR, 0, "Inner", &inner.text, &inner.ok);
            ASSERT_TRUE(second == 101 || second == -2) << "n = " << n;
            if (second == 101) {
                shown = form_show(second);
                // An error box is still shown when it could not save what lies under it.
                ASSERT_EQ(shown, 0) << "an error box shows even without its background";
                // Only a round in which both backgrounds were saved has to restore the screen
                // exactly. Rounds with a background missing skip that comparison.
                completed = form_window(second)->saved_background != nullptr && form_window(first)->saved_background != nullptr;
                ASSERT_EQ(form_destroy(second), 0);
            }
            ASSERT_EQ(form_destroy(first), 0);
            if (completed) {
                EXPECT_EQ(whole_screen(), before) << "n = " << n;
            }
        }
        // Allocations are allowed again before the checks, so the probe create below can succeed.
        // Getting handle 100 again shows the failed round left no form and no extra dialog depth
        // behind. forms_reset then clears the probe for the next round.
        allocations_succeed();
        EXPECT_EQ(mem_live_blocks(), 0u) << "n = " << n;
        EXPECT_EQ(g_forms.live_count, 0) << "n = " << n;
        EXPECT_EQ(g_forms.dialog_depth, 1) << "n = " << n;
        SectionDesc text{.text = "x"};
        EXPECT_EQ(form_create(WIN_DIALOG, 0, nullptr, &text, nullptr), 100) << "n = " << n;
        forms_reset();
    }
    EXPECT_TRUE(completed) << "some n lets every allocation succeed";
}

TEST_F(RestoreAndMemory, ResetTakesDownLiveWindowsAndFreesThem) {
    Forms f;
    // A screen frame with a dialog on top of it, both shown, so memory blocks are live.
    ASSERT_EQ(form_show(form_create(WIN_SCREEN, 0, "Frame", nullptr, nullptr)), 0);
    ASSERT_EQ(form_show(form_create(WIN_DIALOG, 0, nullptr, &f.text, &f.ok)), 0);
    ASSERT_GT(mem_live_blocks(), 0u);
    forms_reset();
    EXPECT_EQ(mem_live_blocks(), 0u);
    EXPECT_EQ(g_forms.screen_frame, 0);
    // After the reset and forms_set_start_values, a new screen window gets handle 100 again.
    forms_set_start_values();
    EXPECT_EQ(form_create(WIN_SCREEN, 0, nullptr, nullptr, nullptr), 100);
}

}  // namespace
