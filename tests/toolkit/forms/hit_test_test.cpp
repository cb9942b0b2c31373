// What the pointer hits, for a point on every kind of object, and how presses
// and releases add up to double clicks.
#include <gtest/gtest.h>

#include <vector>

#include "support/forms_fixture.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/hit_test.h"
#include "toolkit/terminal/input/keys.h"

namespace {

// A dialog at row 3, column 2, 30 wide: item A's value at row 4, columns 5..9;
// display-only item B's value at row 5, columns 5..9; the form's scroll bar
// in column 30, rows 4..19; buttons on row 21: OK at 4..13, Cancel at 16..27.
class HitTest : public FormsTest {
protected:
    char a_value[6] = "abcde";
    char b_value[6] = "fghij";
    // b is linked after a through a.next, so the form lists A then B; B's ITEM_FLAG_NO_FOCUS is
    // why the cases expect a press on B's value to hit nothing.
    ItemDesc b{.type = ITEM_TEXT, .label_row = 1, .label = "B", .value_row_offset = 0,
               .value_column_offset = 2, .length = 5, .value = b_value, .flags = ITEM_FLAG_NO_FOCUS};
    ItemDesc a{.next = &b, .type = ITEM_TEXT, .label_row = 0, .label = "A", .value_row_offset = 0,
               .value_column_offset = 2, .length = 5, .value = a_value};
    // Twenty lines of text make the form longer than one page, which gives it the scroll bar in
    // column 30 that the cases expect; SetUp checks this through pages > 1.
    SectionDesc lines{.text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20"};
    SectionDesc items{.next = &lines, .items = &a};
    ButtonDesc cancel{.label = "Cancel=ESC", .code = 0, .key = KEY_ESC};
    // The button chain runs OK then Cancel, and hit_index in the cases follows that order: 0 for
    // OK, 1 for Cancel.
    ButtonDesc ok{.next = &cancel, .label = "OK=Enter", .code = -1, .key = KEY_ENTER};
    int16_t handle = 0;

    void SetUp() override {
        FormsTest::SetUp();
        handle = form_create(WIN_DIALOG, 0, nullptr, &items, &ok);
        ASSERT_EQ(form_show(handle), 0);
        const WindowRec* w = form_window(handle);
        // The cases hard-code screen positions, so the window's place and size are asserted first;
        // a layout change then fails here rather than as a wrong hit further down.
        ASSERT_EQ(w->top, 3);
        ASSERT_EQ(w->left, 2);
        ASSERT_EQ(w->width, 30);
        ASSERT_GT(w->pages, 1);
    }
};

// Each setting turns on one overlay in g_forms that hit_test consults besides the form itself.
enum Setting { PLAIN, LIST_ACTIVE, OPTION_ROW_ACTIVE, HELP_SHOWN };

void apply(Setting setting) {
    // All three overlays are cleared first, so a case sees only the one its setting turns on and
    // nothing left from the case before.
    g_forms.list_area = {};
    g_forms.option_row = {};
    g_forms.help = {};
    // The cases put this list's lines on rows 10 to 12 at column 12, and its arrows and track in
    // column 16.
    if (setting == LIST_ACTIVE) g_forms.list_area = {-1, 10, 10, 12, 15, 16};
    if (setting == OPTION_ROW_ACTIVE) {
        g_forms.option_row.active = -1;
        g_forms.option_row.row = 8;
        g_forms.option_row.count = 2;
        // Option 0 spans columns 5..10 and option 1 columns 13..17, so column 10 is option 0's
        // last cell and column 12 lies in the gap.
        g_forms.option_row.start[0] = 5;
        g_forms.option_row.width[0] = 6;
        g_forms.option_row.start[1] = 13;
        g_forms.option_row.width[1] = 5;
    }
    if (setting == HELP_SHOWN) {
        HelpBox& h = g_forms.help;
        // With this box the cases find the help scroll bar in column 58, its arrows at rows 7 and
        // 10 with the track between, and the Ok line at row 12.
        h.shown = -1;
        h.top = 6;
        h.left = 40;
        h.height = 8;
        h.width = 20;
        h.scroll_bar_column = 58;
        h.text_top = 7;
        h.lines = 4;
        h.ok_shown = -1;
        h.ok_width = 4;
    }
}

TEST_F(HitTest, EveryKindOfObject) {
    struct Case {
        const char* what;
        Setting setting;
        int16_t row, column;
        int16_t code;
        int16_t index;   // -1: not looked at
    };
    // Track indices count from the first cell after the up arrow: the form track starts at row 5,
    // so row 9 gives 4; the help track starts at row 8, so row 9 gives 1; the list track is the
    // single row 11, giving 0. While the help window is shown, the form's scroll bar answers
    // nothing, but item A, away from the box, still hits.
    const Case cases[] = {
        {"F1=Help mark, first cell", PLAIN, 0, 72, HIT_F1, -1},
        {"F1=Help mark, last cell", PLAIN, 0, 78, HIT_F1, -1},
        {"status line past the mark", PLAIN, 0, 79, HIT_NONE, -1},
        {"item A, first value cell", PLAIN, 4, 5, HIT_ITEM, 0},
        {"item A, last value cell", PLAIN, 4, 9, HIT_ITEM, 0},
        {"item A's label", PLAIN, 4, 3, HIT_NONE, -1},
        {"right of item A", PLAIN, 4, 10, HIT_NONE, -1},
        {"display-only item B", PLAIN, 5, 6, HIT_NONE, -1},
        {"form scroll bar, up arrow", PLAIN, 4, 30, HIT_FORM_UP, -1},
        {"form scroll bar, track", PLAIN, 9, 30, HIT_FORM_TRACK, 4},
        {"form scroll bar, down arrow", PLAIN, 19, 30, HIT_FORM_DOWN, -1},
        {"separator below the scroll bar", PLAIN, 20, 30, HIT_NONE, -1},
        {"OK button, first cell", PLAIN, 21, 4, HIT_BUTTON, 0},
        {"OK button, last cell", PLAIN, 21, 13, HIT_BUTTON, 0},
        {"between the buttons", PLAIN, 21, 14, HIT_NONE, -1},
        {"Cancel button", PLAIN, 21, 27, HIT_BUTTON, 1},
        {"frame", PLAIN, 3, 10, HIT_NONE, -1},
        {"list line", LIST_ACTIVE, 11, 12, HIT_LINE, 1},
        {"list, up arrow", LIST_ACTIVE, 10, 16, HIT_LIST_UP, -1},
        {"list, track", LIST_ACTIVE, 11, 16, HIT_LIST_TRACK, 0},
        {"list, down arrow", LIST_ACTIVE, 12, 16, HIT_LIST_DOWN, -1},
        {"list lines only while a list is operated", PLAIN, 11, 12, HIT_NONE, -1},
        {"option 0", OPTION_ROW_ACTIVE, 8, 10, HIT_LINE, 0},
        {"option 1", OPTION_ROW_ACTIVE, 8, 13, HIT_LINE, 1},
        {"between two options", OPTION_ROW_ACTIVE, 8, 12, HIT_NONE, -1},
        {"help, up arrow", HELP_SHOWN, 7, 58, HIT_HELP_UP, -1},
        {"help, track", HELP_SHOWN, 9, 58, HIT_HELP_TRACK, 1},
        {"help, down arrow", HELP_SHOWN, 10, 58, HIT_HELP_DOWN, -1},
        {"help, Ok line", HELP_SHOWN, 12, 43, HIT_HELP_OK, -1},
        {"help, inside the box", HELP_SHOWN, 9, 45, HIT_NONE, -1},
        {"form scroll bar while the help window is shown", HELP_SHOWN, 4, 30, HIT_NONE, -1},
        {"item A while the help window is shown elsewhere", HELP_SHOWN, 4, 6, HIT_ITEM, 0},
    };
    for (const Case& c : cases) {
        apply(c.setting);
        // A value no hit produces, so an index check cannot pass on what the previous case left
        // behind.
        g_forms.hit_index = -99;
        // Every case is a left press with the button held, the event a click starts with.
        RunResult event{.code = EV_LEFT_DOWN, .held = HELD_DOWN, .column = c.column, .row = c.row};
        EXPECT_EQ(hit_test(handle, &event), c.code) << c.what;
        if (c.index >= 0) {
            EXPECT_EQ(g_forms.hit_index, c.index) << c.what;
        }
    }
}

TEST_F(HitTest, DoubleClicksAreTwoPressAndReleasePairsOnOneObject) {
    // Target values index points below, so the enum and that array must stay in the same order.
    enum Target { ITEM_A, ITEM_A_OTHER_CELL, LINE_0, LINE_1, BUTTON, NOTHING, UP_ARROW };
    struct Step {
        int16_t code;
        Target target;
        int16_t expected;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const int16_t D = EV_LEFT_DOWN, U = EV_LEFT_UP;
    // In the first case the last release lands on another cell of A's value and still completes
    // the double click: the pair is kept per object, not per cell. The last case shows a repeat
    // keeps answering HIT_FORM_UP even once the pointer is off the arrow, while a repeat over an
    // item answers HIT_NONE.
    const Case cases[] = {
        {"two clicks on one item",
         {{D, ITEM_A, HIT_ITEM}, {U, ITEM_A, HIT_ITEM}, {D, ITEM_A, HIT_ITEM}, {U, ITEM_A_OTHER_CELL, HIT_DOUBLE}}},
        {"two clicks on one list line",
         {{D, LINE_1, HIT_LINE}, {U, LINE_1, HIT_LINE}, {D, LINE_1, HIT_LINE}, {U, LINE_1, HIT_DOUBLE}}},
        {"press on one line, release on another: the count starts again at the release",
         {{D, LINE_0, HIT_LINE}, {U, LINE_1, HIT_LINE}, {D, LINE_1, HIT_LINE}, {U, LINE_1, HIT_LINE},
          {D, LINE_1, HIT_LINE}, {U, LINE_1, HIT_DOUBLE}}},
        // A press or release on anything else between the two clicks breaks
        // the pair: the user turned to something else, so they are two single
        // clicks, not a double click on the item.
        {"a click on a button in between",
         {{D, ITEM_A, HIT_ITEM}, {U, ITEM_A, HIT_ITEM}, {D, BUTTON, HIT_BUTTON}, {U, BUTTON, HIT_BUTTON},
          {D, ITEM_A, HIT_ITEM}, {U, ITEM_A, HIT_ITEM}}},
        {"a click on nothing in between",
         {{D, ITEM_A, HIT_ITEM}, {U, ITEM_A, HIT_ITEM}, {D, NOTHING, HIT_NONE}, {U, NOTHING, HIT_NONE},
          {D, ITEM_A, HIT_ITEM}, {U, ITEM_A, HIT_ITEM}}},
        {"a pointer move with the button up is nothing and breaks nothing",
         {{D, ITEM_A, HIT_ITEM}, {U, ITEM_A, HIT_ITEM}, {EV_MOVE, BUTTON, HIT_NONE}, {D, ITEM_A, HIT_ITEM},
          {U, ITEM_A, HIT_DOUBLE}}},
        {"a held arrow repeats; a held line does not",
         {{D, UP_ARROW, HIT_FORM_UP}, {EV_REPEAT, UP_ARROW, HIT_FORM_UP}, {EV_REPEAT, NOTHING, HIT_FORM_UP},
          {U, UP_ARROW, HIT_FORM_UP}, {D, ITEM_A, HIT_ITEM}, {EV_REPEAT, ITEM_A, HIT_NONE}}},
    };
    struct Point {
        int16_t row, column;
    };
    // ITEM_A and ITEM_A_OTHER_CELL are the first and last cells of A's value, LINE_0 and LINE_1
    // lie in the list area set below, BUTTON is inside OK, UP_ARROW is the form scroll bar's up
    // arrow, and NOTHING is row 1, column 50, above the dialog.
    const Point points[] = {{4, 5}, {4, 9}, {10, 12}, {11, 12}, {21, 6}, {1, 50}, {4, 30}};
    for (const Case& c : cases) {
        // The click memory is reset per case so a half-finished pair cannot carry over; the list
        // area is set so the two line targets hit lines.
        g_forms.clicks = {};
        g_forms.list_area = {-1, 10, 10, 12, 15, 16};
        int n = 0;
        for (const Step& s : c.steps) {
            // Presses and repeats carry HELD_DOWN; releases and moves carry none.
            bool held = s.code == EV_LEFT_DOWN || s.code == EV_REPEAT;
            RunResult event{.code = s.code, .held = static_cast<uint16_t>(held ? HELD_DOWN : 0),
                            .column = points[s.target].column, .row = points[s.target].row};
            EXPECT_EQ(classify_event(handle, &event), s.expected) << c.what << ", step " << n;
            n++;
        }
    }
}

TEST_F(HitTest, ShowingAFormForgetsHalfADoubleClick) {
    RunResult press{.code = EV_LEFT_DOWN, .held = HELD_DOWN, .column = 5, .row = 4};
    RunResult release{.code = EV_LEFT_UP, .held = 0, .column = 5, .row = 4};
    // Press, release, press on A: the next release there would complete a double click.
    classify_event(handle, &press);
    classify_event(handle, &release);
    classify_event(handle, &press);
    SectionDesc text{.text = "x"};
    // Creating, showing and destroying another form in between clears that half-finished pair, so
    // the release below counts as a single HIT_ITEM.
    int16_t top = form_create(WIN_DIALOG, 0, nullptr, &text, nullptr);
    ASSERT_EQ(form_show(top), 0);
    ASSERT_EQ(form_destroy(top), 0);
    EXPECT_EQ(classify_event(handle, &release), HIT_ITEM);
}

}  // namespace
