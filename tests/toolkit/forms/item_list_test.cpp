// List boxes: the bar and the selection under keys and the mouse, scrolling,
// hot keys, check lists, the edges under flag 8000h, and values out of range.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items_fixture.h"
#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/hit_test.h"
#include "toolkit/forms/item_list.h"
#include "toolkit/forms/item_table.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/input/keys.h"

namespace {

class ListItem : public ItemsTest {
protected:
    // The list's frame rows as text.
    std::vector<std::string> picture(int16_t i) const {
        std::vector<std::string> rows;
        // One string per screen row of the item, from the top border to the bottom border.
        for (int r = 0; r < place(i).height; ++r) rows.push_back(value_text(i, r));
        return rows;
    }
    // Screen row and column of line `line`, text column `column` of list i.
    int line_row(int16_t i, int line) const { return place(i).row + 1 + line; }
    int text_column(int16_t i) const {
        // Past the left border a plain list has one column for the bar sign (►) before the text;
        // check and radio lists have three, for their [X] or ( ) mark.
        return place(i).column + 1 + (rec(i).descriptor->type == ITEM_LIST ? 1 : 3);
    }
    // The window's focus row follows the bar, so this gives the bar's line within the list.
    int bar_line(int16_t i) const { return form_window(handle)->focus.row - place(i).row - 1; }

    // Value target of the lists; tests that reuse the fixture across cases reset it themselves.
    int16_t selected = 0;
};

const char* const FIVE = "one\ntwo\nthree\nfour\nfive";

TEST_F(ListItem, DownMovesBarAndSelectionAndScrollsAtTheLastLine) {
    ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 3, .value = &selected, .data = FIVE};
    show({&list});
    focus(0);
    // Three lines over five entries: the first two Downs move the bar to the last line, and the
    // third scrolls by one (first_entry 1) and keeps the bar there on "four".
    keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_TAB});
    RunResult result = run();
    EXPECT_EQ(result.key, KEY_TAB);
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(rec(0).first_entry, 1);
    // The right border carries the scroll bar: arrows at its ends and a track cell between.
    EXPECT_EQ(picture(0), (std::vector<std::string>{
                              "┌────────┐",
                              "│ two    ↑",
                              "│ three  ░",
                              "│►four   ↓",
                              "└────────┘",
                          }));
    EXPECT_EQ(value_colours(0, 3), "vv######v?");
    EXPECT_EQ(value_colours(0, 1), "vvvvvvvvv?");
    EXPECT_NE(list.flags & ITEM_FLAG_CHANGED, 0u);
    EXPECT_EQ(rec(0).changed, -1);
}

TEST_F(ListItem, UpEndHomePageKeysTable) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        int16_t selected;
        int16_t first;
        int bar;
    };
    const char* nine = "a\nb\nc\nd\ne\nf\ng\nh\ni";
    const Case cases[] = {
        {"End", {KEY_END}, 8, 5, 3},
        {"End then Home", {KEY_END, KEY_HOME}, 0, 0, 0},
        {"PgDn moves a page less one line", {KEY_PGDN}, 3, 3, 0},
        {"PgDn twice stops at the last page", {KEY_PGDN, KEY_PGDN}, 5, 5, 0},
        {"PgUp from the end", {KEY_END, KEY_PGUP}, 5, 2, 3},
        {"Up at the first entry does nothing", {KEY_UP}, 0, 0, 0},
        {"Down at the last entry does nothing", {KEY_END, KEY_DOWN}, 8, 5, 3},
        {"Up above the first line scrolls", {KEY_END, KEY_UP, KEY_UP, KEY_UP, KEY_UP}, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        selected = 0;
        ItemDesc list{.type = ITEM_LIST, .display_width = 4, .length = 4, .value = &selected, .data = nine};
        show({&list});
        focus(0);
        for (uint16_t k : c.keys) keys({k});
        keys({KEY_TAB});
        RunResult result = run();
        EXPECT_EQ(result.key, KEY_TAB);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(rec(0).first_entry, c.first);
        EXPECT_EQ(bar_line(0), c.bar);
    }
}

TEST_F(ListItem, EdgesEndTheListWithFlag8000h) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        int16_t code;
    };
    // With the flag these keys end the run with END_LIST_EDGE instead of staying put: Down needs
    // five presses, four to reach the last of five entries and one past it; End ends the run even
    // from the first entry.
    const Case cases[] = {
        {"Up at the first entry", {KEY_UP}, END_LIST_EDGE},
        {"Down at the last entry", {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, END_LIST_EDGE},
        {"Home", {KEY_HOME}, END_LIST_EDGE},
        {"End", {KEY_END}, END_LIST_EDGE},
        {"PgUp at the top", {KEY_PGUP}, END_LIST_EDGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        selected = 0;
        ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 3, .value = &selected, .data = FIVE,
                      .flags = ITEM_FLAG_LIST_EDGES};
        show({&list});
        focus(0);
        for (uint16_t k : c.keys) keys({k});
        EXPECT_EQ(run().code, c.code);
    }
}

TEST_F(ListItem, EmptyListDrawsNoMarksAndEnterLeaves) {
    ItemDesc list{.type = ITEM_LIST, .display_width = 4, .length = 2, .value = &selected, .data = ""};
    show({&list});
    focus(0);
    keys({KEY_UP, KEY_DOWN, KEY_END, KEY_HOME, KEY_ENTER});
    RunResult result = run();
    EXPECT_EQ(result.key, KEY_ENTER);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(list.flags & ITEM_FLAG_CHANGED, 0u);
    // No entries: no bar sign and no scroll bar marks, just the frame.
    EXPECT_EQ(picture(0), (std::vector<std::string>{"┌──────┐", "│      │", "│      │", "└──────┘"}));
    // The flag is set on the descriptor after the form is shown, and the next run already honours
    // it.
    list.flags |= ITEM_FLAG_LIST_EDGES;
    keys({KEY_DOWN});
    EXPECT_EQ(run().code, END_LIST_EDGE);
}

TEST_F(ListItem, AsManyEntriesAsLinesHasNoScrollBarAndPagesLeave) {
    // Five entries fit the five lines, so the right border stays plain and PgDn and PgUp are
    // handed back as keys.
    ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 5, .value = &selected, .data = FIVE};
    show({&list});
    EXPECT_EQ(value_text(0, 1), "│►one    │");
    focus(0);
    keys({KEY_PGDN});
    EXPECT_EQ(run().key, KEY_PGDN);
    keys({KEY_PGUP});
    EXPECT_EQ(run().key, KEY_PGUP);
}

TEST_F(ListItem, ClickBelowTheLastEntryDoesNothing) {
    ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 4, .value = &selected, .data = "one\ntwo"};
    show({&list});
    focus(0);
    press(line_row(0, 3), text_column(0));
    release(line_row(0, 3), text_column(0));
    keys({KEY_TAB});
    run();
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(bar_line(0), 0);
    EXPECT_EQ(list.flags & ITEM_FLAG_CHANGED, 0u);
}

TEST_F(ListItem, PressDragAndReleaseOnTheBarSelects) {
    ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 5, .value = &selected, .data = FIVE};
    show({&list});
    focus(0);
    int column = text_column(0);
    press(line_row(0, 1), column);
    drag(line_row(0, 2), column);
    std::string during;
    then([&] {
        during = value_text(0, 3);
        // Dragging on to "four" and releasing there makes it the selection, entry 3.
        drag(line_row(0, 3), column);
        release(line_row(0, 3), column);
        keys({KEY_TAB});
    });
    run();
    EXPECT_EQ(during, "│►three  │") << "the sign goes with the bar";
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(value_text(0, 4), "│►four   │");
    EXPECT_EQ(value_text(0, 3), "│ three  │");
}

TEST_F(ListItem, ReleaseOutsideTheListPutsTheBarBackOnTheSelection) {
    ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 5, .value = &selected, .data = FIVE};
    char text[5] = "";
    ItemDesc field{.type = ITEM_TEXT, .length = 4, .value = text};
    show({&list, &field});
    focus(0);
    int column = text_column(0);
    press(line_row(0, 2), column);
    drag(line_row(0, 3), column);
    // The release lands on the text field, off the list: the run ends with EV_LEFT_UP, the
    // selection stays 0 and the bar and highlight go back to "one".
    release(place(1).row, place(1).column);
    RunResult result = run();
    EXPECT_EQ(result.code, EV_LEFT_UP);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(bar_line(0), 0);
    EXPECT_EQ(value_text(0, 1), "│►one    │");
    EXPECT_EQ(value_text(0, 4), "│ four   │");
    EXPECT_EQ(value_colours(0, 1), "vv######vv");
    EXPECT_EQ(value_colours(0, 4), "vvvvvvvvvv");
}

TEST_F(ListItem, DoubleClickOnALineEndsWith21) {
    ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 5, .value = &selected, .data = FIVE,
                  .flags = ITEM_FLAG_END_ON_DOUBLE};
    show({&list});
    focus(0);
    for (int i = 0; i < 2; ++i) {
        press(line_row(0, 2), text_column(0));
        release(line_row(0, 2), text_column(0));
    }
    RunResult result = run();
    EXPECT_EQ(result.code, END_DOUBLE_CLICK);
    EXPECT_EQ(selected, 2);
}

TEST_F(ListItem, DoubleClickOnAListWithoutTheFocusEndsWith21) {
    char text[5] = "";
    ItemDesc field{.type = ITEM_TEXT, .length = 4, .value = text};
    ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 5, .value = &selected, .data = FIVE,
                  .flags = ITEM_FLAG_END_ON_DOUBLE};
    show({&field, &list});
    // The run loop's part of the first press: the click memory counts it on
    // the item, the list gets the focus and is entered with the button down.
    RunResult press_event{.code = EV_LEFT_DOWN, .held = HELD_DOWN,
                          .column = static_cast<int16_t>(text_column(1)),
                          .row = static_cast<int16_t>(line_row(1, 2))};
    ASSERT_EQ(classify_event(handle, &press_event), HIT_ITEM);
    focus(1);
    release(line_row(1, 2), text_column(1));
    press(line_row(1, 2), text_column(1));
    // item_dispatch enters the list with the first press as its event, then takes the three queued
    // events, so the second pair completes the double click.
    release(line_row(1, 2), text_column(1));
    RunResult result = press_event;
    cursor_hide();
    item_dispatch(handle, &result);
    EXPECT_EQ(result.code, END_DOUBLE_CLICK);
    EXPECT_EQ(selected, 2);
}

TEST_F(ListItem, HotKeySelectsAndActsAsEnterOtherLettersLeave) {
    // The tilde marks each hot letter; Delta has none, so 'e' picks Epsilon. Lowercase 'g' picking
    // "~Gamma" shows the match ignores case.
    const char* data = "~Alpha\n~Beta\n~Gamma\nDelta\n~Epsilon";
    ItemDesc list{.type = ITEM_LIST, .display_width = 8, .length = 3, .value = &selected, .data = data};
    show({&list});
    focus(0);
    keys({key_of('g')});
    RunResult result = run();
    EXPECT_EQ(result.key, KEY_ENTER);
    EXPECT_EQ(selected, 2);
    keys({key_of('e')});
    result = run();
    EXPECT_EQ(result.key, KEY_ENTER);
    EXPECT_EQ(selected, 4);
    // With three lines, bringing entry 4 onto the bottom line puts entry 2 at the top.
    EXPECT_EQ(rec(0).first_entry, 2) << "the chosen entry is scrolled into view";
    EXPECT_EQ(value_text(0, 3), "│►Epsilon  ↓");
    keys({key_of('z')});
    result = run();
    // 'z' matches no hot letter and is handed back with the selection unchanged.
    EXPECT_EQ(result.key, key_of('z'));
    EXPECT_EQ(selected, 4);
}

TEST_F(ListItem, RightScrollsOnlyWhileTheLongestEntryIsWider) {
    ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 2, .value = &selected,
                  .data = "abcdefghij\nxy"};
    show({&list});
    EXPECT_EQ(value_text(0, 1), "│►abcdef>│");
    focus(0);
    // The longest entry has 10 characters for 6 columns, so ten Rights stop at offset 10 - 6 = 4;
    // the < and > marks show text lies beyond that edge. Two Lefts then move back into the middle,
    // marked on both sides.
    for (int i = 0; i < 10; ++i) keys({KEY_RIGHT});
    keys({KEY_TAB});
    run();
    EXPECT_EQ(rec(0).horizontal_offset, 4);
    EXPECT_EQ(value_text(0, 1), "│►<fghij │");
    keys({KEY_LEFT, KEY_LEFT, KEY_TAB});
    run();
    EXPECT_EQ(value_text(0, 1), "│►<defgh>│");

    restart();
    // "abc" fits the six columns, so Right does not scroll at all.
    ItemDesc narrow{.type = ITEM_LIST, .display_width = 6, .length = 2, .value = &selected, .data = "abc\nxy"};
    show({&narrow});
    focus(0);
    keys({KEY_RIGHT, KEY_TAB});
    run();
    EXPECT_EQ(rec(0).horizontal_offset, 0);
}

TEST_F(ListItem, HoldingTheDownArrowScrollsToTheEndThenEndsWith26) {
    ItemDesc list{.type = ITEM_LIST, .display_width = 4, .length = 3, .value = &selected,
                  .data = "a\nb\nc\nd\ne\nf\ng\nh", .flags = ITEM_FLAG_LIST_EDGES};
    show({&list});
    focus(0);
    int arrow_column = place(0).column + place(0).width - 1;
    // Only a press, no release: the held arrow repeats until the list cannot scroll further
    // (first_entry 8 - 3 = 5), and with the edges flag that ends the run.
    press(line_row(0, 2), arrow_column);
    RunResult result = run();
    EXPECT_EQ(result.code, END_LIST_DOWN_ARROW);
    EXPECT_EQ(rec(0).first_entry, 5);
    EXPECT_EQ(selected, 5) << "the selection follows the bar, which stays on the first line";
}

TEST_F(ListItem, UpArrowAndTrackScroll) {
    ItemDesc list{.type = ITEM_LIST, .display_width = 4, .length = 5, .value = &selected,
                  .data = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj"};
    show({&list});
    focus(0);
    int bar_column = place(0).column + place(0).width - 1;
    // The last track cell: the end of the list.
    press(line_row(0, 3), bar_column);
    release(line_row(0, 3), bar_column);
    keys({KEY_TAB});
    run();
    EXPECT_EQ(rec(0).first_entry, 5);
    // The up arrow steps on the press and again on the release.
    press(line_row(0, 0), bar_column);
    release(line_row(0, 0), bar_column);
    keys({KEY_TAB});
    run();
    // Two up steps from 5 give 3.
    EXPECT_EQ(rec(0).first_entry, 3);
    EXPECT_EQ(selected, 5) << "the bar stays on its entry";
}

TEST_F(ListItem, PressOnTheArrowOfAListWithoutTheFocusStepsIt) {
    char text[5] = "";
    ItemDesc field{.type = ITEM_TEXT, .length = 4, .value = text};
    ItemDesc list{.type = ITEM_LIST, .display_width = 4, .length = 3, .value = &selected,
                  .data = "a\nb\nc\nd\ne"};
    show({&field, &list});
    int arrow_column = place(1).column + place(1).width - 1;
    RunResult press_event{.code = EV_LEFT_DOWN, .held = HELD_DOWN, .column = static_cast<int16_t>(arrow_column),
                          .row = static_cast<int16_t>(line_row(1, 2))};
    ASSERT_EQ(classify_event(handle, &press_event), HIT_ITEM) << "the run loop's part";
    focus(1);
    release(line_row(1, 2), arrow_column);
    keys({KEY_TAB});
    // item_dispatch gets the press as the event that enters the list, then the queued release.
    RunResult result = press_event;
    cursor_hide();
    item_dispatch(handle, &result);
    EXPECT_EQ(rec(1).first_entry, 2) << "one step for the press, one for the release";
}

TEST_F(ListItem, CheckListEnterSpaceAndDoubleClick) {
    // Exact-size marks on the heap.
    std::unique_ptr<uint8_t[]> marks(new uint8_t[3]());
    ItemDesc list{.type = ITEM_CHECKLIST, .display_width = 6, .length = 3, .value = marks.get(),
                  .data = "one\ntwo\nsix"};
    show({&list});
    focus(0);
    // Down puts the bar on "two" before Enter.
    keys({KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(run().key, KEY_ENTER);
    EXPECT_EQ(marks[1], 0xFF) << "Enter with nothing marked marks the bar's entry";
    EXPECT_EQ(value_text(0, 2), "│[X]two    │");
    keys({KEY_ENTER});
    run();
    EXPECT_EQ(marks[0] + marks[2], 0) << "Enter with a mark set marks nothing more";
    // Space flips the bar's mark: off on "two", then on for "six" after Down.
    keys({KEY_SPACE, KEY_DOWN, KEY_SPACE, KEY_TAB});
    run();
    EXPECT_EQ(marks[1], 0);
    EXPECT_EQ(marks[2], 0xFF);
    // A double click: the first click flips, the double flips once more.
    for (int i = 0; i < 2; ++i) {
        press(line_row(0, 0), text_column(0));
        release(line_row(0, 0), text_column(0));
    }
    std::string shown;
    // The snapshot is taken before Tab, showing "one" unmarked again after the double click.
    then([&] {
        shown = value_text(0, 1);
        keys({KEY_TAB});
    });
    run();
    EXPECT_EQ(marks[0], 0);
    EXPECT_EQ(shown, "│[ ]one    │");
}

TEST_F(ListItem, RadioListShowsTheBulletOnTheSelection) {
    selected = 1;
    ItemDesc list{.type = ITEM_RADIOLIST, .display_width = 6, .length = 3, .value = &selected,
                  .data = "one\ntwo\nsix"};
    show({&list});
    EXPECT_EQ(value_text(0, 2), "│(\xE2\x80\xA2)two    │");
    focus(0);
    // Up moves both the selection and the bullet to "one".
    keys({KEY_UP, KEY_TAB});
    run();
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(value_text(0, 1), "│(\xE2\x80\xA2)one    │");
    EXPECT_EQ(value_text(0, 2), "│( )two    │");
}

TEST_F(ListItem, SelectionPastTheEntriesComesBackToTheFirst) {
    // 7 is past the five entries and is set back to 0 when the form is shown.
    selected = 7;
    ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 3, .value = &selected, .data = FIVE};
    show({&list});
    EXPECT_EQ(selected, 0);
    // Set out of range by the caller while the form exists.
    selected = 40;
    focus(0);
    keys({KEY_DOWN, KEY_TAB});
    run();
    EXPECT_EQ(selected, 1);
}

}  // namespace

namespace {

class ListUnderHelp : public ItemsWithToolkit {};

// A tall list in the middle of the screen: the help window it asks for covers
// its upper lines, and stays on top while the list scrolls under it.
TEST_F(ListUnderHelp, HelpWindowStaysOnTopWhileTheListRedraws) {
    int16_t selected = 0;
    std::string entries;
    for (int i = 0; i < 20; ++i) entries += (i == 0 ? "entry " : "\nentry ") + std::to_string(i);
    // label_row 5 puts the list's top border on row 9, so its lines start at row 10.
    ItemDesc list{.type = ITEM_LIST, .label_row = 5, .display_width = 30, .length = 8, .value = &selected,
                  .data = entries.c_str(), .help = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"};
    show({&list});
    ASSERT_EQ(place(0).row, 9);
    focus(0);
    // F1 brings up the list's help before the Downs.
    keys({KEY_F1, KEY_ALT_F6});
    // Nine Downs over eight lines: seven bring the bar to the last line and two more scroll,
    // leaving entry 2 at the top.
    for (int i = 0; i < 9; ++i) keys({KEY_DOWN});
    keys({KEY_TAB});
    run();
    // The checks below only mean something when the help box overlaps the list, so that is
    // asserted first.
    ASSERT_EQ(g_forms.help_overlaps, -1);
    EXPECT_EQ(rec(0).first_entry, 2);
    // Row 3 holds the box's top-left corner; on row 10, the list's first line, the box's left
    // border is at column 22, while columns 5..11 left of it show the scrolled-in entry 2.
    EXPECT_EQ(screen_row(3, 22, 1), "╔");
    EXPECT_EQ(screen_row(10, 22, 1), "║") << "the box is drawn over the scrolled lines";
    EXPECT_EQ(screen_row(10, 5, 7), "entry 2") << "left of the box the list shows its new lines";
}

// One key or arrow click on the list's state, from a fresh activation: the
// bar, the first entry, the selection, the end code and whether the whole list
// has to be drawn again, with no cell of the screen touched (the handler paints
// from this state afterwards).
TEST_F(ListItem, StepChangesTheListAndDrawsNothing) {
    const char* const TEN = "~alpha\n~beta\n~gamma\n~delta\n~epsilon\n~zeta\n~eta\n~theta\n~iota\n~kappa";
    struct Case {
        const char* name;
        int16_t selected;
        uint32_t flags;
        uint16_t key;        // 0: the mouse event `hit`
        int16_t hit;
        ListStep step;
        int bar_line;
        int16_t first;
        int16_t selected_after;
        bool redraw;
        int16_t code;
    };
    const Case cases[] = {
        {"Down inside the lines", 0, 0, KEY_DOWN, 0, ListStep::STAY, 1, 0, 1, false, 0},
        {"Down on the last line scrolls", 3, 0, KEY_DOWN, 0, ListStep::STAY, 3, 1, 4, true, 0},
        {"Up at the first entry", 0, 0, KEY_UP, 0, ListStep::STAY, 0, 0, 0, false, 0},
        {"Up at the first entry with edges", 0, ITEM_FLAG_LIST_EDGES, KEY_UP, 0, ListStep::LEAVE, 0, 0, 0, false,
         END_LIST_EDGE},
        {"End", 0, 0, KEY_END, 0, ListStep::STAY, 3, 6, 9, true, 0},
        {"PgDn", 0, 0, KEY_PGDN, 0, ListStep::STAY, 0, 3, 3, true, 0},
        {"a hot key in view", 0, 0, key_of('g'), 0, ListStep::LEAVE, 2, 0, 2, false, 0},
        {"a hot key below the lines", 0, 0, key_of('t'), 0, ListStep::LEAVE, 3, 4, 7, true, 0},
        {"the down arrow", 0, 0, 0, HIT_LIST_DOWN, ListStep::STAY, 0, 1, 1, true, 0},
        {"the up arrow at the top with edges", 0, ITEM_FLAG_LIST_EDGES, 0, HIT_LIST_UP, ListStep::LEAVE, 0, 0, 0,
         false, END_LIST_UP_ARROW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        selected = c.selected;
        ItemDesc list{.type = ITEM_LIST, .display_width = 10, .length = 4, .value = &selected, .data = TEN,
                      .flags = c.flags};
        show({&list});
        focus(0);
        // Captured after show and focus, so anything list_begin or the step drew would show as a
        // difference.
        const std::vector<ScreenCell> before = screen_cells();
        RunResult result{};
        ListState l{};
        ASSERT_TRUE(list_begin(handle, l, &result));
        // A fresh activation with the selection in view leaves nothing to redraw.
        EXPECT_FALSE(l.redraw);
        // key 0 takes the mouse path with the case's hit code.
        ListStep step = c.key != 0 ? list_apply_key(l, c.key) : list_apply_mouse(l, c.hit);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(l.bar - place(0).row - 1, c.bar_line);
        EXPECT_EQ(rec(0).first_entry, c.first);
        EXPECT_EQ(selected, c.selected_after);
        EXPECT_EQ(l.redraw, c.redraw);
        // result.code stays 0 except where an edge or arrow ends the run.
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(screen_cells() == before);
    }
}

// A list entered after its caller moved the selection below the lines
// scrolls it into view in its state; the whole list is left to be drawn.
TEST_F(ListItem, BeginBringsTheSelectionIntoViewWithoutDrawing) {
    ItemDesc list{.type = ITEM_LIST, .display_width = 6, .length = 3, .value = &selected, .data = FIVE};
    show({&list});
    focus(0);
    selected = 4;
    const std::vector<ScreenCell> before = screen_cells();
    RunResult result{};
    ListState l{};
    ASSERT_TRUE(list_begin(handle, l, &result));
    EXPECT_EQ(l.bar - place(0).row - 1, 2);
    EXPECT_EQ(rec(0).first_entry, 2);
    EXPECT_TRUE(l.redraw);
    EXPECT_TRUE(screen_cells() == before);
}

}  // namespace
