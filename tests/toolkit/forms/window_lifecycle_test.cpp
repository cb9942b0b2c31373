// form_create, form_show, form_refresh_item and form_destroy: handles, status
// codes, placement and the screen they leave behind.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/forms_fixture.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/memory/memory.h"

namespace {

class Lifecycle : public FormsTest {};

// Copies every cell through video_load into a vector, so two snapshots compare with == and prove
// that a call drew nothing.
std::vector<ScreenCell> whole_screen() {
    std::vector<ScreenCell> cells(video_cell_count());
    for (int i = 0; i < video_cell_count(); ++i) cells[i] = video_load(i);
    return cells;
}

// Handles start at 100. Destroying 100 while 101 sits above it is refused and leaves 100 in place.
// Destroying the top window, 101, frees its handle, so the next create reuses 101 and the one
// after it gets 102.
TEST_F(Lifecycle, HandlesCountFromHundredAndFreedOnesComeBack) {
    SectionDesc text{.text = "x"};
    std::vector<int16_t> got;
    got.push_back(form_create(WIN_DIALOG, 0, nullptr, &text, nullptr));
    got.push_back(form_create(WIN_DIALOG, 0, nullptr, &text, nullptr));
    EXPECT_EQ(form_destroy(got[0]), -1) << "only the top window may go";
    EXPECT_EQ(form_destroy(got[1]), 0);
    got.push_back(form_create(WIN_DIALOG, 0, nullptr, &text, nullptr));
    got.push_back(form_create(WIN_DIALOG, 0, nullptr, &text, nullptr));
    EXPECT_EQ(got, (std::vector<int16_t>{100, 101, 101, 102}));
}

// Each refused create must leave the counters as they were. The closing checks find only the
// screen frame, handle 100: one live window, dialog depth 1 and one memory block.
TEST_F(Lifecycle, RefusalsLeaveNoTrace) {
    SectionDesc text{.text = "x"};
    ASSERT_EQ(form_create(WIN_SCREEN, 0, nullptr, nullptr, nullptr), 100);
    EXPECT_EQ(form_create(WIN_SCREEN, 0, nullptr, nullptr, nullptr), -4);

    // A value 73 columns wide needs a window of 77; section text wraps instead.
    char buffer[80] = "";
    ItemDesc wide_field{.type = ITEM_TEXT, .label_row = -1, .value_row_offset = -1, .length = 73,
                        .value = buffer};
    SectionDesc wide{.text = "x", .items = &wide_field};
    // The window must be four columns wider than the value, so length 73 needs 77 and is refused
    // with -8, while 72 gives 76.
    EXPECT_EQ(form_create(WIN_DIALOG, 0, nullptr, &wide, nullptr), -8);
    wide_field.length = 72;
    wide_field.display_width = 0;
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &wide, nullptr);
    // The create refused above used up no handle, so this one gets 101, the next after the frame.
    EXPECT_EQ(h, 101);
    EXPECT_EQ(form_window(h)->width, 76);
    EXPECT_EQ(form_destroy(h), 0);

    // Twenty-one buttons with keys: more than the hot-key table holds.
    std::array<ButtonDesc, 21> keyed{};
    for (size_t i = 0; i < keyed.size(); ++i) {
        keyed[i].label = "k";
        // Each button gets its own key, counting up from 0x1E61, so each one needs its own hot-key
        // slot; next chains the descriptors in array order.
        keyed[i].key = static_cast<uint16_t>(0x1E61 + i);
        if (i + 1 < keyed.size()) keyed[i].next = &keyed[i + 1];
    }
    // Twenty-one keyed buttons are refused with -2. Cutting the chain after the twentieth is
    // accepted and fills hotkey_count to 20.
    EXPECT_EQ(form_create(WIN_DIALOG, 0, nullptr, &text, &keyed[0]), -2);
    keyed[19].next = nullptr;   // twenty fit
    h = form_create(WIN_DIALOG, 0, nullptr, &text, &keyed[0]);
    EXPECT_EQ(h, 101);
    EXPECT_EQ(form_window(h)->hotkey_count, 20);
    EXPECT_EQ(form_destroy(h), 0);

    // Sections without any content row.
    SectionDesc empty{};
    // A section with neither text nor items has no content row, so the create is refused.
    EXPECT_EQ(form_create(WIN_DIALOG, 0, nullptr, &empty, nullptr), -2);

    // A button without a window row wide enough for it, in a form whose width
    // cannot follow its buttons (no sections).
    ButtonDesc huge{.label = "a label far wider than the forty-one columns an error box has"};
    EXPECT_EQ(form_create(WIN_ERROR, 0, nullptr, nullptr, &huge), -2);
    // With sections the window grows to the label.
    h = form_create(WIN_ERROR, 0, nullptr, &text, &huge);
    ASSERT_EQ(h, 101);
    // The window widens from the forty-one columns of an error box to 69 to fit the label.
    EXPECT_EQ(form_window(h)->width, 69);
    EXPECT_EQ(form_destroy(h), 0);

    EXPECT_EQ(g_forms.live_count, 1);
    EXPECT_EQ(g_forms.dialog_depth, 1);
    EXPECT_EQ(mem_live_blocks(), 1u) << "only the screen frame's record";
}

TEST_F(Lifecycle, FortyNineWindowsAtMost) {
    SectionDesc text{.text = "x"};
    // Every create until FORM_STACK_CAPACITY gets the next handle in order, 100 + i, with nothing
    // freed in between.
    for (int i = 0; i < FORM_STACK_CAPACITY; ++i)
        ASSERT_EQ(form_create(WIN_WARNING, 0, nullptr, &text, nullptr), 100 + i);
    uint32_t blocks = mem_live_blocks();
    EXPECT_EQ(form_create(WIN_WARNING, 0, nullptr, &text, nullptr), -2);
    // The create refused at capacity allocates no block.
    EXPECT_EQ(mem_live_blocks(), blocks);
    EXPECT_EQ(g_forms.live_count, FORM_STACK_CAPACITY);
}

// form_refresh_item needs a window that has been shown, and form_show refuses one already shown.
// Once another window is above it, a window can be neither shown, refreshed nor destroyed until
// the top one goes.
TEST_F(Lifecycle, ShowRefreshAndRunNeedTheTopWindowInTheRightState) {
    char value[11] = "abc";
    ItemDesc field{.type = ITEM_TEXT, .label_row = -1, .value_row_offset = -1, .length = 10, .value = value};
    SectionDesc sec{.text = "x", .items = &field};
    ItemDesc stranger{.type = ITEM_TEXT, .length = 3, .value = value};
    int16_t below = form_create(WIN_DIALOG, 0, nullptr, &sec, nullptr);
    EXPECT_EQ(form_refresh_item(below, &field), -1) << "not shown yet";
    ASSERT_EQ(form_show(below), 0);
    EXPECT_EQ(form_show(below), -1) << "shown already";
    std::vector<ScreenCell> before = whole_screen();
    // An item that is not part of the window, or null, gets -6 rather than -1.
    EXPECT_EQ(form_refresh_item(below, &stranger), -6);
    EXPECT_EQ(form_refresh_item(below, nullptr), -6);
    EXPECT_EQ(whole_screen(), before) << "a refused refresh draws nothing";
    EXPECT_EQ(form_refresh_item(below, &field), 0);
    int16_t top = form_create(WIN_DIALOG, 0, nullptr, &sec, nullptr);
    EXPECT_EQ(form_show(below), -1);
    EXPECT_EQ(form_refresh_item(below, &field), -1);
    EXPECT_EQ(form_destroy(below), -1);
    EXPECT_EQ(form_destroy(top), 0);
    EXPECT_EQ(form_destroy(below), 0);
    EXPECT_EQ(form_destroy(below), -1) << "gone";
}

}  // namespace
