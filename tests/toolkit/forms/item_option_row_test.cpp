// Option rows: the layout, the bar and the choice under keys and the mouse,
// Up and Down leaving, and values and option counts out of range.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "items_fixture.h"
#include "toolkit/forms/form_codes.h"
#include "toolkit/terminal/input/keys.h"

namespace {

// These tests cover radio and check option rows through the ItemsTest fixture. Options come from
// the newline-separated `data` text. A radio row stores the chosen index in `chosen`, which each
// case resets; a check row stores one mark byte per option, 0xFF when marked. Each option is laid
// out as a three-column mark, its text and a two-column gap. The tests check the painted row, the
// layout left in `g_forms.option_row`, where the bar and the choice go under keys and clicks,
// which key or code ends the run, and the handling of values and option counts out of range.
class OptionRow : public ItemsTest {
protected:
    int16_t chosen = 0;
};

// The mark painted before the chosen radio option; the other options show "( )".
const std::string BULLET = "(\xE2\x80\xA2)";

// "Yes" takes 3 mark columns plus 3 text columns, so width[0] is 6, and the 2-column gap puts "No"
// at 8. The whole row is 16 columns.
TEST_F(OptionRow, RadioRowLaysOutItsOptionsTwoColumnsApart) {
    chosen = 1;
    ItemDesc row{.type = ITEM_RADIOROW, .value = &chosen, .data = "Yes\nNo"};
    show({&row});
    EXPECT_EQ(value_text(0), "( )Yes  " + BULLET + "No   ");
    focus(0);
    keys({KEY_TAB});
    run();
    const OptionRowArea& area = g_forms.option_row;
    EXPECT_EQ(area.start[0], place(0).column);
    EXPECT_EQ(area.start[1], place(0).column + 8);
    EXPECT_EQ(area.width[0], 6);
    EXPECT_EQ(area.active, 0) << "active only while the handler runs";
    // The bar is on the chosen option's text.
    EXPECT_EQ(value_colours(0), "vvvvvv??vvv##???");
}

// The bar and the radio choice move together. Right stops at the last option, index 2, and Up,
// Down, Enter and a letter end the run at once with that key.
TEST_F(OptionRow, KeysMoveTheBarAndTheRadioChoice) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        int16_t chosen;
        uint16_t left_with;
    };
    const Case cases[] = {
        {"Right", {KEY_RIGHT}, 1, KEY_TAB},
        {"Right past the last stays", {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, 2, KEY_TAB},
        {"End then Left", {KEY_END, KEY_LEFT}, 1, KEY_TAB},
        {"End then Home", {KEY_END, KEY_HOME}, 0, KEY_TAB},
        {"Up leaves", {KEY_UP}, 0, KEY_UP},
        {"Down leaves", {KEY_RIGHT, KEY_DOWN}, 1, KEY_DOWN},
        {"Enter leaves", {KEY_ENTER}, 0, KEY_ENTER},
        {"a letter leaves", {key_of('x')}, 0, key_of('x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        chosen = 0;
        ItemDesc row{.type = ITEM_RADIOROW, .value = &chosen, .data = "One\nTwo\nSix"};
        show({&row});
        focus(0);
        for (uint16_t k : c.keys) keys({k});
        // Tab is queued only for cases meant to leave by it; in the others the leaving key already
        // ends the run.
        if (c.left_with == KEY_TAB) keys({KEY_TAB});
        EXPECT_EQ(run().key, c.left_with);
        EXPECT_EQ(chosen, c.chosen);
        // One bullet, on the chosen option.
        std::string shown = value_text(0);
        // `find` equal to `rfind` rules out a second mark. With three-letter options each option
        // spans 3+3+2 = 8 columns, so the mark sits at the chosen index × 8.
        EXPECT_EQ(shown.find(BULLET), shown.rfind(BULLET));
        EXPECT_EQ(shown.find(BULLET), static_cast<size_t>(c.chosen) * 8) << shown;
    }
}

// Home and End jump the radio choice to an end without counting as a change: a
// row with flag 20h runs on, and the value changed flag stays clear. Left and
// Right are changes.
TEST_F(OptionRow, RadioRowHomeAndEndMoveTheChoiceOnly) {
    // With `ITEM_FLAG_END_ON_CHANGE`, Home and End move the choice and the run continues to the
    // Tab. Left and Right count as a change and end the run, returning their own key.
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        int16_t chosen;
        uint16_t left_with;
        bool changed;
    };
    const Case cases[] = {
        {"End", {KEY_END, KEY_TAB}, 2, KEY_TAB, false},
        {"End then Home", {KEY_END, KEY_HOME, KEY_TAB}, 0, KEY_TAB, false},
        {"Right ends the run at once", {KEY_RIGHT, KEY_TAB}, 1, KEY_RIGHT, true},
        {"End then Left", {KEY_END, KEY_LEFT, KEY_TAB}, 1, KEY_LEFT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        chosen = 0;
        ItemDesc row{.type = ITEM_RADIOROW, .value = &chosen, .data = "One\nTwo\nSix",
                     .flags = ITEM_FLAG_END_ON_CHANGE};
        show({&row});
        focus(0);
        for (uint16_t k : c.keys) keys({k});
        EXPECT_EQ(run().key, c.left_with);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(rec(0).changed, c.changed ? -1 : 0);
        EXPECT_EQ((row.flags & ITEM_FLAG_CHANGED) != 0, c.changed);
        std::string shown = value_text(0);
        EXPECT_EQ(shown.find(BULLET), static_cast<size_t>(c.chosen) * 8) << shown;
    }
}

// x+8+3 is the first text column of option 1: it starts at 8, plus 3 mark columns. The callback
// runs after the press, so it sees the choice not yet moved. The release then chooses option 1,
// and the second press and release make a double click.
TEST_F(OptionRow, ClickChoosesOnTheReleaseAndDoubleClickEndsWith21) {
    ItemDesc row{.type = ITEM_RADIOROW, .value = &chosen, .data = "One\nTwo\nSix"};
    show({&row});
    focus(0);
    int r = place(0).row, x = place(0).column;
    press(r, x + 8 + 3);
    std::string during;
    int16_t chosen_during = -1;
    then([&] {
        chosen_during = chosen;
        release(r, x + 8 + 3);
        press(r, x + 8 + 3);
        release(r, x + 8 + 3);
    });
    RunResult result = run();
    EXPECT_EQ(chosen_during, 0) << "a press only moves the bar";
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(result.code, END_DOUBLE_CLICK);
}

// Right moves the bar to option 1 and Enter marks it. End, Space, Home and Space then mark options
// 2 and 0.
TEST_F(OptionRow, CheckRowSpaceEnterAndClicks) {
    // Exact-size marks on the heap.
    std::unique_ptr<uint8_t[]> marks(new uint8_t[3]());
    ItemDesc row{.type = ITEM_CHECKROW, .value = marks.get(), .data = "One\nTwo\nSix"};
    show({&row});
    focus(0);
    keys({KEY_RIGHT, KEY_ENTER});
    EXPECT_EQ(run().key, KEY_ENTER);
    EXPECT_EQ(marks[1], 0xFF) << "Enter with nothing marked marks the option under the bar";
    EXPECT_EQ(value_text(0).substr(0, 20), "[ ]One  [X]Two  [ ]S");
    keys({KEY_END, KEY_SPACE, KEY_HOME, KEY_SPACE, KEY_TAB});
    run();
    EXPECT_EQ(marks[0], 0xFF);
    EXPECT_EQ(marks[2], 0xFF);
    int r = place(0).row, x = place(0).column;
    // x+16 is where option 2 starts (2 × 8); the release there turns its mark from 0xFF back to 0.
    press(r, x + 16);
    release(r, x + 16);
    keys({KEY_TAB});
    run();
    EXPECT_EQ(marks[2], 0) << "a click on the barred option flips it";
    EXPECT_NE(row.flags & ITEM_FLAG_CHANGED, 0u);
}

// An index of 9 with only two options is put back to 0 when the item runs, and the mark is painted
// on the first option.
TEST_F(OptionRow, ChoicePastTheOptionsComesBackToTheFirst) {
    chosen = 9;
    ItemDesc row{.type = ITEM_RADIOROW, .value = &chosen, .data = "One\nTwo"};
    show({&row});
    focus(0);
    keys({KEY_TAB});
    run();
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(value_text(0).substr(0, BULLET.size()), BULLET);
}

// More options than the row area holds (the caller gave a longer text after
// the form was made): the first 50 are laid out and operated; no mark beyond
// them is read or written.
TEST_F(OptionRow, CheckRowOfSixtyOptionsWorksOverItsFirstFifty) {
    std::unique_ptr<uint8_t[]> marks(new uint8_t[60]());
    ItemDesc row{.type = ITEM_CHECKROW, .value = marks.get(), .data = "a\nb"};
    show({&row});
    std::string sixty;
    // Builds 60 single-digit options, "0" to "9" repeated, separated by newlines. The row was laid
    // out with two options, and `form_refresh_item` relays it with the longer text.
    for (int i = 0; i < 60; ++i) sixty += std::string(i == 0 ? "" : "\n") + static_cast<char>('0' + i % 10);
    row.data = sixty.c_str();
    ASSERT_EQ(form_refresh_item(handle, &row), 0);
    focus(0);
    keys({KEY_END, KEY_SPACE, KEY_RIGHT, KEY_TAB});
    run();
    EXPECT_EQ(g_forms.current_option, 49);
    EXPECT_EQ(marks[49], 0xFF);
    for (int i = 50; i < 60; ++i) EXPECT_EQ(marks[i], 0) << i;
}

}  // namespace
