// The focus bar, the button focus, the live clock and form_refresh_item.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "support/forms_fixture.h"
#include "toolkit/forms/button_row.h"
#include "toolkit/forms/focus_mark.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/live_clock.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/cursor.h"

namespace {

class FocusAndRefresh : public FormsTest {};

// The error window for this text comes out 42 wide and, once shown, starts in button focus, so OK,
// the default button, holds the focus first.
TEST_F(FocusAndRefresh, ButtonRowMarksTheDefaultButtonAndTheFocus) {
    SectionDesc text{.text = "A forty-column window needs this text."};
    ButtonDesc cancel{.label = "Cancel=ESC", .code = 0, .key = KEY_ESC};
    ButtonDesc ok{.next = &cancel, .label = "OK=Enter", .code = -1, .key = KEY_ENTER};
    int16_t h = form_create(WIN_ERROR, 0, nullptr, &text, &ok);
    ASSERT_EQ(form_show(h), 0);
    const WindowRec* w = form_window(h);
    ASSERT_EQ(w->width, 42);
    ASSERT_EQ(w->state, STATE_BUTTON_FOCUS);
    // The button row is two rows below the last client row, past the separator line; its 28
    // columns cover the frame, both buttons and the gaps between them.
    const DumpRect row{w->last_client_row + 2, w->left, 1, 28};
    // Scheme 4: a = window, f = buttons, j = focus.
    const std::map<uint8_t, char> legend = {{0xCF, 'a'}, {0xC0, 'f'}, {0x0F, 'j'}};
    EXPECT_TRUE(screen_picture_is(row, {{"║ ►OK=Enter◄  <Cancel=ESC>  ", "aajjjjjjjjjjaaffffffffffffaa"}}, legend));
    // After focus_button(h, 0, 1) the focus is on Cancel: the focus colour and triangles move
    // there, and OK drops back to angle brackets in the button colour.
    focus_button(h, 0, 1);
    EXPECT_TRUE(screen_picture_is(row, {{"║ <OK=Enter>  ►Cancel=ESC◄  ", "aaffffffffffaajjjjjjjjjjjjaa"}}, legend))
        << "the default button keeps its triangles only while it has the focus";
}

// Buttons are drawn while a help box covers them, and the box must stay on top; only closing it
// shows the buttons.
TEST_F(FocusAndRefresh, ButtonsDrawnUnderAnOpenHelpWindowStayUnderIt) {
    SectionDesc text{.text = "0123456789"};
    ButtonDesc ok{.label = "Continue", .code = 0, .key = KEY_ENTER};
    int16_t h = form_create(WIN_ERROR, 0, "ERROR", &text, &ok);
    ASSERT_EQ(form_show(h), 0);
    const WindowRec* w = form_window(h);
    const DumpRect buttons{w->last_client_row + 2, w->left, 1, 20};
    // A two-line help text puts the box at the bottom, over the error box.
    g_forms.help.text = "first\nsecond";
    // The toggle opens the box for the help text set just above. The next assert makes sure the
    // box really overlaps the row below the last client row, without which the test would prove
    // nothing.
    help_toggle(h, 0, 0, 79);
    ASSERT_NE(g_forms.help.shown, 0);
    ASSERT_TRUE(help_overlap_test(w->last_client_row + 1, 1, w->left + w->width - 2));
    // The box's top-left corner is the probe: while it still reads as a frame corner, the buttons
    // have not been painted over the box.
    const DumpRect corner{g_forms.help.top, g_forms.help.left, 1, 1};
    ASSERT_TRUE(screen_text_is({"╔"}, corner));

    draw_buttons(h);
    EXPECT_NE(g_forms.help.shown, 0) << "the box is still open";
    EXPECT_TRUE(screen_text_is({"╔"}, corner)) << "and drawn on top of the buttons";
    // Closing the box is what reveals the button row, so the buttons drawn while it was open must
    // have been kept underneath rather than lost.
    help_close(h);
    EXPECT_TRUE(screen_text_is({"║ ►Continue◄       ║"}, buttons)) << "the buttons were under it";
}

TEST_F(FocusAndRefresh, ButtonsThatDoNotFitOneRowTakeTheRowsTheLayoutReserved) {
    SectionDesc text{.text = "x"};
    ButtonDesc c{.label = "Third button"};
    ButtonDesc b{.next = &c, .label = "Second button"};
    ButtonDesc a{.next = &b, .label = "First button"};
    // The chain starts with an empty label, which becomes button 0 with width 0; the three real
    // labels follow as buttons 1 to 3.
    ButtonDesc none{.next = &a, .label = ""};
    int16_t h = form_create(WIN_ERROR, 0, nullptr, &text, &none);
    ASSERT_EQ(form_show(h), 0);
    const WindowRec* w = form_window(h);
    // Three labels need two rows at the box's starting width, so the window
    // shrinks to its text (but stays wide enough for the widest label) and
    // each button takes a row of its own.
    EXPECT_EQ(w->width, 21);
    EXPECT_EQ(w->button_rows, 3);
    EXPECT_EQ(w->buttons[0].width, 0) << "a button without a label takes no room";
    // Each real button gets a row of its own, two columns in from the window's left edge. Button m
    // sits on last_client_row + 1 + m, so button 1 is on the first row after the separator.
    for (int m = 1; m <= 3; ++m) {
        EXPECT_EQ(w->buttons[m].row, w->last_client_row + 1 + m) << m;
        EXPECT_EQ(w->buttons[m].column, w->left + 2) << m;
    }
    EXPECT_EQ(w->buttons[3].row, w->top + w->height - 2) << "the last row is inside the frame";
    // Button 2 is drawn alone on its row, in angle brackets since it does not hold the focus.
    EXPECT_TRUE(screen_text_is({"║ <Second button>   ║"}, DumpRect{w->buttons[2].row, w->left, 1, 21}));
}

TEST_F(FocusAndRefresh, FocusBarKeepsAListsHotKeyColoursUnderneath) {
    int16_t selected = 0;
    // The leading ~ marks the list's hot-key letter: the tilde is not drawn, and the letter after
    // it takes the hot-key colour.
    ItemDesc list{.type = ITEM_LIST, .label_row = 0, .value_row_offset = 0, .display_width = 6,
                  .length = 2, .value = &selected, .data = "~one\ntwo"};
    char text_value[6] = "abc";
    ItemDesc field{.next = &list, .type = ITEM_TEXT, .label_row = 0, .label_column = 14,
                   .value_row_offset = 0, .length = 5, .value = text_value};
    SectionDesc sec{.items = &field};
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &sec, nullptr);
    ASSERT_EQ(form_show(h), 0);
    WindowRec* w = form_window(h);
    ScreenRect l = item_value_rect(*w, 1);
    // The probe covers the first entry line of the list, one row below its top frame line. It
    // starts two columns in, past the frame and the selection-marker column, and spans five cells,
    // the first holding the hot-key letter.
    const DumpRect line{l.row + 1, l.column + 2, 1, 5};
    const std::map<uint8_t, char> legend = {{0xB8, 'v'}, {0xBC, 'k'}, {0x9B, 'f'}};
    ASSERT_TRUE(screen_attrs_are({"kvvvv"}, legend, line));

    // The focus mark is set by hand over that line, with the list item's current value attribute,
    // so focus_paint and focus_remove are tested without any key handling.
    w->current_item = 1;
    w->focus = FocusMark{.row = static_cast<int16_t>(line.row), .column = static_cast<int16_t>(line.column), .rows = 1, .width = 5,
                         .attribute = w->items[1].current_value_attribute, .item = &list};
    focus_paint(h);
    EXPECT_TRUE(screen_attrs_are({"fffff"}, legend, line));
    // Removing the bar must restore the hot-key colour on the first cell, not repaint all five
    // cells in the plain value colour.
    focus_remove(h);
    EXPECT_TRUE(screen_attrs_are({"kvvvv"}, legend, line)) << "the hot-key letter comes back";

    ScreenRect f = item_value_rect(*w, 0);
    const DumpRect cells{f.row, f.column, 1, 5};
    w->current_item = 0;
    // For a text field the bar covers the five value cells. Only the colours change; the text
    // "abc" and its padding stay as drawn.
    w->focus = FocusMark{.row = f.row, .column = f.column, .rows = 1, .width = 5, .attribute = 0xB8, .item = &field};
    focus_paint(h);
    EXPECT_TRUE(screen_picture_is(cells, {{"abc  ", "fffff"}}, legend));
    focus_remove(h);
    EXPECT_TRUE(screen_picture_is(cells, {{"abc  ", "vvvvv"}}, legend));
}

TEST_F(FocusAndRefresh, LiveClockCountsEverySecondAndIsDrawnUnlessBeingEdited) {
    // The live clock starts one second before midnight so that a single tick rolls every field
    // over.
    TimeValue clock{23, 59, 59};
    TimeValue plain{1, 2, 3};
    ItemDesc live{.type = ITEM_TIME, .label_row = 0, .value_row_offset = 0, .value = &clock,
                  .flags = ITEM_FLAG_LIVE_CLOCK};
    ItemDesc still{.next = &live, .type = ITEM_TIME, .label_row = 1, .value_row_offset = 0, .value = &plain};
    SectionDesc sec{.items = &still};
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &sec, nullptr);
    ASSERT_EQ(form_show(h), 0);
    WindowRec* w = form_window(h);
    // time_item holds the index of the live-clock item: the still clock is item 0 in the chain and
    // the live one is item 1.
    EXPECT_EQ(w->time_item, 1);
    ScreenRect r = item_value_rect(*w, 1);
    const DumpRect at{r.row, r.column, 1, 8};
    ASSERT_TRUE(screen_text_is({"23:59:59"}, at));

    // One hook call adds a second to the live clock. 23:59:59 wraps to 00:00:00 in hour, minute
    // and second, and the new value is drawn at once.
    forms_live_clock_hook(h);
    EXPECT_EQ(clock.hour, 0);
    EXPECT_EQ(clock.minute, 0);
    EXPECT_EQ(clock.second, 0);
    EXPECT_TRUE(screen_text_is({"00:00:00"}, at));

    w->current_item = 1;   // being edited: it counts but is not drawn
    tick_live_clock(h, 1);
    EXPECT_EQ(clock.second, 1);
    EXPECT_TRUE(screen_text_is({"00:00:00"}, at));

    // Item 0 lacks ITEM_FLAG_LIVE_CLOCK, so ticking it leaves its value 01:02:03 unchanged.
    tick_live_clock(h, 0);   // no live-clock flag
    EXPECT_EQ(plain.second, 3);
}

// A live clock that the help window (or its shadow row) lies over counts on
// but is not drawn: the box stays whole. One on a row clear of the box, or
// wholly left of it, is drawn.
TEST_F(FocusAndRefresh, LiveClockUnderTheHelpWindowIsNotDrawn) {
    struct Case {
        const char* name;
        int16_t row;      // screen row
        int16_t column;   // screen column of the value
        bool drawn;
    };
    // A two-line help text puts the box on rows 17 to 22 of the bottom, its
    // shadow on row 23, from column 22.
    const Case cases[] = {
        {"the row above the box", 16, 30, true},
        {"the box's top row", 17, 30, false},
        {"the shadow row", 23, 30, false},
        {"left of the box", 18, 4, true},
        {"its last column next to the box", 18, 14, false},
    };
    // Item 0 is a plain one-character text field and the clocks are chained after it, so case i is
    // item i + 1.
    char text[2] = "x";
    ItemDesc first{.type = ITEM_TEXT, .label_row = 0, .value_row_offset = 0, .length = 1, .value = text};
    std::array<TimeValue, std::size(cases)> clocks{};
    std::array<ItemDesc, std::size(cases)> items{};
    ItemDesc* previous = &first;
    for (size_t i = 0; i < items.size(); ++i) {
        // With no label and a value offset of 0, the value sits where the label would. The screen
        // form's frame adds one row and one column, so a label at row - 1, column - 1 puts the
        // value at the case's screen row and column, as the asserts below confirm.
        items[i] = ItemDesc{.type = ITEM_TIME, .label_row = static_cast<int16_t>(cases[i].row - 1),
                            .label_column = static_cast<int16_t>(cases[i].column - 1), .value_row_offset = 0, .value = &clocks[i],
                            .flags = ITEM_FLAG_LIVE_CLOCK};
        previous->next = &items[i];
        previous = &items[i];
    }
    SectionDesc sec{.items = &first};
    int16_t h = form_create(WIN_SCREEN, 0, nullptr, &sec, nullptr);
    ASSERT_EQ(form_show(h), 0);
    const WindowRec* w = form_window(h);
    g_forms.help.text = "first\nsecond";
    help_toggle(h, 0, 0, 79);
    // These pin the box geometry the cases rely on: six rows from row 17, starting at column 22.
    ASSERT_EQ(g_forms.help.top, 17);
    ASSERT_EQ(g_forms.help.height, 6);
    ASSERT_EQ(g_forms.help.left, 22);
    // The value at column 14 spans columns 14 to 21, ending just before the box at column 22, yet
    // it is expected not to be drawn; the one at column 4 ends at 11 and is drawn.
    for (size_t i = 0; i < items.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const ScreenRect r = item_value_rect(*w, static_cast<int16_t>(i + 1));
        ASSERT_EQ(r.row, c.row);
        ASSERT_EQ(r.column, c.column);
        const DumpRect at{r.row, r.column, 1, 8};
        // The cells are saved before the tick, so a clock that must not be drawn can be checked to
        // leave them exactly as they were.
        const std::vector<std::string> before = screen_dump_text(at);
        tick_live_clock(h, static_cast<int16_t>(i + 1));
        EXPECT_EQ(clocks[i].second, 1) << "the clock counts in any case";
        if (c.drawn) EXPECT_TRUE(screen_text_is({"00:00:01"}, at));
        else EXPECT_TRUE(screen_text_is(before, at));
    }
    help_close(h);
    // Item 2 is the case on the box's top row; its second tick brings it to 00:00:02, which is now
    // drawn.
    tick_live_clock(h, 2);
    EXPECT_TRUE(screen_text_is({"00:00:02"}, DumpRect{17, 30, 1, 8})) << "drawn again once the box is gone";
}

TEST_F(FocusAndRefresh, RefreshReadsTheItemAgainAndKeepsAListsSelectionInRange) {
    static const char long_list[] = "a\nb\nc\nd\ne\nf";
    static const char short_list[] = "x\ny";
    // Selection 5 is the last of six entries. With three visible lines the list must scroll so its
    // first line shows entry 3, d, as the picture checks with f marked.
    int16_t selected = 5;
    ItemDesc list{.type = ITEM_LIST, .label_row = 0, .value_row_offset = 0, .display_width = 4,
                  .length = 3, .value = &selected, .data = long_list};
    char path[13] = "C:\\OLD";
    ItemDesc field{.next = &list, .type = ITEM_TEXT, .label_row = 0, .label_column = 12,
                   .value_row_offset = 0, .length = 12, .value = path};
    SectionDesc sec{.items = &field};
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &sec, nullptr);
    WindowRec* w = form_window(h);
    EXPECT_EQ(w->items[1].first_entry, 3) << "the selection is on the last line of the list";
    ASSERT_EQ(form_show(h), 0);
    ScreenRect l = item_value_rect(*w, 1);
    ScreenRect f = item_value_rect(*w, 0);
    EXPECT_TRUE(screen_text_is({"┌──────┐", "│ d    ↑", "│ e    ░", "│►f    ↓", "└──────┘"},
                               DumpRect{l.row, l.column, 5, 8}));

    list.data = short_list;
    // form_refresh_item reads the descriptor again. With only two entries the old selection 5 is
    // out of range, so 0 is written back into the caller's variable and the list scrolls to the
    // top; the unused third line is blank and the scroll bar becomes a plain frame side.
    ASSERT_EQ(form_refresh_item(h, &list), 0);
    EXPECT_EQ(selected, 0) << "a selection past the entries becomes 0";
    EXPECT_EQ(w->items[1].first_entry, 0);
    EXPECT_TRUE(screen_text_is({"┌──────┐", "│►x    │", "│ y    │", "│      │", "└──────┘"},
                               DumpRect{l.row, l.column, 5, 8}));

    std::strcpy(path, "D:\\");
    // The cursor is put inside the field before the refresh, to check that redrawing the field
    // moves it away.
    cursor_move(f.row, f.column + 4);
    ASSERT_EQ(form_refresh_item(h, &field), 0);
    EXPECT_TRUE(screen_text_is({"D:\\         "}, DumpRect{f.row, f.column, 1, 12}));
    // The high byte of the cursor position holds the row, as the shift shows; the expected row 25
    // is not the field's row.
    EXPECT_EQ(cursor_get_position() >> 8, 25) << "the edit cursor left the redrawn field";
}

}  // namespace
