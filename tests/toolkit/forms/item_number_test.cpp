// Numeric items: the value follows every key, keys below the plus sign leave,
// the field never scrolls, and a number wider than its field survives a visit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "items_fixture.h"
#include "toolkit/forms/item_number.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/screen_config.h"

namespace {

// These tests cover numeric items of several integer types through the ItemsTest fixture. `show`
// lays the items out, `focus` picks one, `keys` queues input, `then` queues a callback that runs
// after the keys queued before it, and `run` runs the handler until it leaves and returns the key
// or code it left with. The checks cover the value written back, the painted text, the changed
// flag and the number of beeps. One table runs key sequences on six-column fields of each type.
// The last test calls `number_apply_key` directly on a hand-built `NumberEditor` to check that one
// key changes only the editor's state and draws nothing.
class NumberItem : public ItemsTest {};

// The value is written back after every key, not only when the item leaves. Home and Del clear the
// shown 0, so '1' gives 1 and the later '2' gives 12; the text stays left-aligned and is padded to
// the six columns.
TEST_F(NumberItem, IntTakesOneThenTwelve) {
    int16_t value = 0;
    ItemDesc item{.type = ITEM_INT, .length = 6, .value = &value};
    show({&item});
    focus(0);
    std::vector<int16_t> seen;
    keys({KEY_HOME, KEY_DEL, key_of('1')});
    then([&] {
        seen.push_back(value);
        keys({key_of('2')});
    });
    then([&] {
        seen.push_back(value);
        keys({KEY_TAB});
    });
    run();
    EXPECT_EQ(seen, (std::vector<int16_t>{1, 12}));
    EXPECT_EQ(value_text(0), "12    ");
    EXPECT_NE(item.flags & ITEM_FLAG_CHANGED, 0u);
}

// Each case gives the stored value before focus (start), the expected value (after), the key the
// run is expected to return (left_with) and how many beeps the keys cause.
struct NumberCase {
    const char* name;
    int16_t type;
    uint32_t start;
    bool insert;
    std::vector<uint16_t> keys;
    uint32_t after;
    uint16_t left_with;
    int beeps;
};

// Worked cases: "-7" in an int is stored as 0xFFF9 in the low 16 bits. In the ulong case, End puts
// the cursor after "7", so "000" makes 7000. 123456 fills all six columns, so inserting beeps and
// typing after End has no column left.
const NumberCase NUMBERS[] = {
    {"a blank leaves", ITEM_INT, 5, false, {key_of(' ')}, 5, key_of(' '), 0},
    {"an asterisk leaves", ITEM_UINT, 5, false, {key_of('*')}, 5, key_of('*'), 0},
    {"minus sign into an int", ITEM_INT, 0, false, {key_of('-'), key_of('7'), KEY_TAB}, 0xFFF9, KEY_TAB, 0},
    {"letters beep in a decimal field", ITEM_UINT, 3, false, {key_of('a'), KEY_TAB}, 3, KEY_TAB, 1},
    {"hex digits", ITEM_HEX, 0, false, {key_of('f'), key_of('F'), KEY_TAB}, 0xFF, KEY_TAB, 0},
    {"32-bit hex", ITEM_HEXLONG, 0, false, {key_of('d'), key_of('e'), key_of('a'), key_of('d'), KEY_TAB}, 0xdead,
     KEY_TAB, 0},
    {"ulong", ITEM_ULONG, 7, false, {KEY_END, key_of('0'), key_of('0'), key_of('0'), KEY_TAB}, 7000, KEY_TAB, 0},
    {"Backspace removes the digit left of the cursor", ITEM_UINT, 123, false, {KEY_END, KEY_BACKSPACE, KEY_TAB},
     12, KEY_TAB, 0},
    {"insert moves the rest right", ITEM_UINT, 12, true, {key_of('9'), KEY_TAB}, 912, KEY_TAB, 0},
    {"insert into a full field beeps", ITEM_ULONG, 123456, true, {key_of('9'), KEY_TAB}, 123456, KEY_TAB, 1},
    {"no typing past the last column", ITEM_ULONG, 123456, false, {KEY_END, key_of('9'), KEY_TAB}, 123456,
     KEY_TAB, 1},
};

TEST_F(NumberItem, KeysTable) {
    for (const NumberCase& c : NUMBERS) {
        SCOPED_TRACE(c.name);
        // Reset between cases so that the beeps, the screen and the queued events of one case do
        // not carry into the next.
        restart();
        set_insert_flag(c.insert ? -1 : 0);
        uint32_t value = c.start;
        ItemDesc item{.type = c.type, .length = 6, .value = &value};
        show({&item});
        focus(0);
        for (uint16_t k : c.keys) keys({k});
        RunResult result = run();
        uint32_t got = c.type == ITEM_ULONG || c.type == ITEM_HEXLONG ? value : (value & 0xFFFF);
        EXPECT_EQ(got, c.after);
        EXPECT_EQ(result.key, c.left_with);
        EXPECT_EQ(beeps(), c.beeps);
    }
}

// A click right of the digits puts the cursor just after them, not where it was
// clicked: a digit typed there joins the number instead of standing after a
// gap that would end the number before it.
TEST_F(NumberItem, ClickPastTheDigitsTypesRightAfterThemSoTheNumberHasNoGap) {
    struct Click {
        int column;       // in the field
        uint16_t after;   // typing "3" there
    };
    // The value 12 fills columns 0 and 1. A click on column 1 lands on the '2', so '3' overwrites
    // it and gives 13. Columns 2 and 5 both lie past the digits, so '3' is appended and gives 123.
    for (Click c : {Click{1, 13}, Click{2, 123}, Click{5, 123}}) {
        SCOPED_TRACE(c.column);
        restart();
        set_insert_flag(0);
        uint16_t value = 12;
        ItemDesc item{.type = ITEM_UINT, .length = 6, .value = &value};
        show({&item});
        focus(0);
        // The item starts editing at the screen cursor, so the cursor is placed in the field
        // before the run.
        cursor_move(place(0).row, place(0).column + c.column);
        keys({key_of('3'), KEY_TAB});
        run();
        EXPECT_EQ(value, c.after);
    }
}

// The field is two columns wide. Del clears the 0, then '4' and '2' fill both columns, and the
// item leaves as Tab with no Tab key queued.
TEST_F(NumberItem, AutoAdvanceAfterTheLastColumn) {
    uint16_t value = 0;
    ItemDesc item{.type = ITEM_UINT, .length = 2, .value = &value, .flags = ITEM_FLAG_AUTO_ADVANCE};
    show({&item});
    focus(0);
    keys({KEY_DEL, key_of('4'), key_of('2')});
    RunResult result = run();
    EXPECT_EQ(result.key, KEY_TAB);
    EXPECT_EQ(value, 42);
}

// Only "655" fits in three columns. Moving the cursor without typing must not turn the stored
// value into the shown digits.
TEST_F(NumberItem, NumberWiderThanItsFieldKeepsItsValueWhenVisited) {
    uint16_t value = 65535;
    ItemDesc item{.type = ITEM_UINT, .length = 3, .value = &value};
    show({&item});
    EXPECT_EQ(value_text(0), "655");
    focus(0);
    keys({KEY_RIGHT, KEY_END, KEY_HOME, KEY_TAB});
    run();
    EXPECT_EQ(value, 65535);
}

// Backspace and Del change nothing and do not end the run; the digit ends it and is handed back as
// the result key.
TEST_F(NumberItem, ReadOnlyFieldTakesNoDigits) {
    int16_t value = 42;
    ItemDesc item{.type = ITEM_INT, .length = 4, .value = &value, .flags = ITEM_FLAG_READ_ONLY};
    show({&item});
    focus(0);
    keys({KEY_BACKSPACE, KEY_DEL, key_of('7')});
    RunResult result = run();
    EXPECT_EQ(result.key, key_of('7'));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(value_text(0), "42  ");
}

TEST_F(NumberItem, FieldWiderThanTheEditBufferIsEditedOverItsFirstColumns) {
    // `make_unique` allocates exactly one `uint32_t`, so a write wider than four bytes would fall
    // outside the allocation.
    auto value = std::make_unique<uint32_t>(1);
    ItemDesc item{.type = ITEM_ULONG, .length = 30, .value = value.get()};
    show({&item});
    focus(0);
    for (int i = 0; i < 30; ++i) keys({key_of('1')});
    keys({KEY_TAB});
    run();
    // 21 ones typed, the rest refused; the value keeps its low 32 bits.
    EXPECT_EQ(beeps(), 9);
}

// One key on the editor's state: the text, the cursor, what the painting has
// to draw (one echoed cell or the whole text) and the changed marks, with no
// cell of the screen touched.
TEST_F(NumberItem, KeyStepChangesTheEditorAndDrawsNothing) {
    // `step` is what `number_apply_key` returns. `redraw` asks for the whole text to be painted
    // again, and `echo` names the single cell to paint.
    struct Case {
        const char* name;
        const char* text;
        int cursor;          // offset in the field
        bool insert;
        uint32_t flags;
        uint16_t key;
        const char* after;
        int cursor_after;
        EditStep step;
        bool redraw;
        int echo;            // offset of the one cell to draw, -1 none
        bool changed;
    };
    // In the auto-advance case, "12345" with the cursor at 5 takes '6' into the sixth and last
    // column. That cell is echoed and the step is `LEAVE_AS_TAB`.
    const Case cases[] = {
        {"a digit typed over shows in its cell", "123", 1, false, 0, key_of('9'), "193", 2, EditStep::STAY, false, 1,
         true},
        {"a digit typed in moves the rest", "123", 1, true, 0, key_of('9'), "1923", 2, EditStep::STAY, true, -1, true},
        {"Backspace", "123", 2, false, 0, KEY_BACKSPACE, "13", 1, EditStep::STAY, true, -1, true},
        {"Del after the text", "123", 3, false, 0, KEY_DEL, "123", 3, EditStep::STAY, false, -1, false},
        {"End", "123", 0, false, 0, KEY_END, "123", 3, EditStep::STAY, false, -1, false},
        {"a letter in a decimal field", "123", 0, false, 0, key_of('a'), "123", 0, EditStep::BEEP, false, -1, false},
        {"a blank", "123", 0, false, 0, key_of(' '), "123", 0, EditStep::LEAVE, false, -1, false},
        {"a digit in a read-only field", "123", 0, false, ITEM_FLAG_READ_ONLY, key_of('5'), "123", 0, EditStep::RETURN,
         false, -1, false},
        {"the last column with auto-advance", "12345", 5, false, ITEM_FLAG_AUTO_ADVANCE, key_of('6'), "123456", 6,
         EditStep::LEAVE_AS_TAB, false, 5, true},
        {"F1", "123", 0, false, 0, KEY_F1, "123", 0, EditStep::HELP, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        set_insert_flag(c.insert ? -1 : 0);
        int16_t value = 0;
        ItemDesc desc{.type = ITEM_INT, .length = 6, .value = &value, .flags = c.flags};
        ItemRec rec{};
        NumberEditor ed{};
        ed.row = 5;
        ed.first_column = 10;
        ed.width = 6;
        ed.last_column = 15;
        ed.cursor_column = static_cast<int16_t>(10 + c.cursor);
        ed.position = static_cast<int16_t>(c.cursor);
        std::strcpy(ed.text, c.text);
        const std::vector<ScreenCell> before = screen_cells();
        EXPECT_EQ(number_apply_key(ed, rec, desc, c.key), c.step);
        EXPECT_STREQ(ed.text, c.after);
        EXPECT_EQ(ed.cursor_column - 10, c.cursor_after);
        EXPECT_EQ(ed.position, c.cursor_after);
        EXPECT_EQ(ed.redraw, c.redraw);
        EXPECT_EQ(ed.echo_column < 0 ? -1 : ed.echo_column - 10, c.echo);
        // A change is marked twice: -1 in the record's `changed` field and `ITEM_FLAG_CHANGED` in
        // the descriptor.
        EXPECT_EQ(rec.changed == -1, c.changed);
        EXPECT_EQ((desc.flags & ITEM_FLAG_CHANGED) != 0, c.changed);
        EXPECT_EQ(value, 0) << "the caller's value is written back by the handler, not the step";
        EXPECT_TRUE(screen_cells() == before);
    }
}

}  // namespace
