// Date and time items: overtyping digits, separators stepped over, no range
// check, the live clock, and templates longer than the field.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "items_fixture.h"
#include "toolkit/forms/item_date_time.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/cursor.h"

namespace {

class DateTimeItem : public ItemsTest {};

TEST_F(DateTimeItem, TypingOverMinutesSkipsTheColon) {
    // TimeValue holds hour, minute, second, shown as HH:MM:SS.
    TimeValue t{12, 30, 0};
    ItemDesc item{.type = ITEM_TIME, .value = &t};
    show({&item});
    EXPECT_EQ(value_text(0), "12:30:00");
    focus(0);
    // Offset 3 is the first minute digit of "12:30:00".
    cursor_move(place(0).row, place(0).column + 3);
    int after_first = -1, after_second = -1;
    keys({key_of('4')});
    // The lambdas record the cursor's offset in the field after each digit; 4 and then 6 shows the
    // second digit jumped the colon at offset 5.
    then([&] {
        after_first = cursor().second - place(0).column;
        keys({key_of('5')});
    });
    then([&] {
        after_second = cursor().second - place(0).column;
        keys({KEY_TAB});
    });
    run();
    EXPECT_EQ(value_text(0), "12:45:00");
    EXPECT_EQ(t.minute, 45);
    EXPECT_EQ(after_first, 4);
    EXPECT_EQ(after_second, 6) << "the cursor skips the colon";
}

TEST_F(DateTimeItem, HourNinetyNineIsStoredAsTyped) {
    TimeValue t{1, 2, 3};
    ItemDesc item{.type = ITEM_TIME, .value = &t};
    show({&item});
    focus(0);
    keys({key_of('9'), key_of('9'), KEY_TAB});
    run();
    // No range check: the two digits go straight into the hour, and the item is still marked
    // changed.
    EXPECT_EQ(t.hour, 99);
    EXPECT_NE(item.flags & ITEM_FLAG_CHANGED, 0u);
}

struct DateKeys {
    const char* name;
    std::vector<uint16_t> keys;
    const char* shown;
    int beeps;
    uint16_t left_with;
};

TEST_F(DateTimeItem, DateKeysTable) {
    // D.M.Y turns DateValue{5, 1, 1993} (day, month, year) into "05.01.1993". In the last case
    // Right twice goes from offset 0 to 1 and then to 3 over the dot, Left comes back to 1, and
    // the 9 replaces the day's second digit.
    const DateKeys cases[] = {
        {"digits over the day, then the month", {key_of('0'), key_of('7'), key_of('1'), key_of('2'), KEY_TAB},
         "07.12.1993", 0, KEY_TAB},
        {"letters and Backspace beep", {key_of('x'), KEY_BACKSPACE, KEY_TAB}, "05.01.1993", 2, KEY_TAB},
        {"Del is returned", {KEY_DEL}, "05.01.1993", 0, KEY_DEL},
        {"Left at the first column is returned", {KEY_LEFT}, "05.01.1993", 0, KEY_LEFT},
        {"End, then the last digit", {KEY_END, key_of('4'), KEY_TAB}, "05.01.1994", 0, KEY_TAB},
        {"Left steps over a separator", {KEY_RIGHT, KEY_RIGHT, KEY_LEFT, key_of('9'), KEY_TAB}, "09.01.1993", 0,
         KEY_TAB},
    };
    for (const DateKeys& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh form and its own value, so no text or beep count carries
        // over.
        restart();
        DateValue d{5, 1, 1993};
        ItemDesc item{.type = ITEM_DATE, .value = &d, .data = "D.M.Y"};
        show({&item});
        focus(0);
        for (uint16_t k : c.keys) keys({k});
        RunResult result = run();
        EXPECT_EQ(value_text(0), c.shown);
        EXPECT_EQ(beeps(), c.beeps);
        // left_with is the key that ended the run: Del and Left at the first column are handed
        // back, while letters and Backspace only beep and leave the text alone.
        EXPECT_EQ(result.key, c.left_with);
    }
}

TEST_F(DateTimeItem, AutoAdvanceAfterTheLastDigit) {
    TimeValue t{0, 0, 0};
    ItemDesc item{.type = ITEM_TIME, .value = &t, .flags = ITEM_FLAG_AUTO_ADVANCE};
    show({&item});
    focus(0);
    // Six digits fill 23:59:59; after the last one the field ends the run as if Tab had been
    // pressed.
    type("235959");
    RunResult result = run();
    EXPECT_EQ(result.key, KEY_TAB);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.second, 59);
}

TEST_F(DateTimeItem, LiveClockAdvancesWhileAnotherItemIsBeingEdited) {
    TimeValue t{10, 59, 58};
    ItemDesc clock{.type = ITEM_TIME, .value = &t, .flags = ITEM_FLAG_LIVE_CLOCK};
    char text[5] = "";
    ItemDesc field{.type = ITEM_TEXT, .length = 4, .value = text};
    show({&clock, &field});
    focus(1);
    // Three headless_advance(1000) steps from 10:59:58 must carry the clock into 11:00 while the
    // focus stays on the text field; the seconds are read back from t, and the text check assumes
    // they stay one digit.
    for (int second = 0; second < 3; ++second) then([] { headless_advance(1000); });
    then([] { keys({KEY_TAB}); });
    run();
    EXPECT_EQ(t.hour, 11);
    EXPECT_EQ(t.minute, 0);
    // Shown as it advances (not the item being edited).
    EXPECT_EQ(value_text(0), "11:00:0" + std::to_string(t.second));
}

TEST_F(DateTimeItem, EditedLiveClockKeepsWhatIsTyped) {
    TimeValue t{10, 0, 0};
    ItemDesc clock{.type = ITEM_TIME, .value = &t, .flags = ITEM_FLAG_LIVE_CLOCK};
    show({&clock});
    focus(0);
    // 0 and 8 overtype the hour; the clock keeps ticking during the advances below, yet the hour
    // stays as typed.
    keys({key_of('0'), key_of('8')});
    for (int second = 0; second < 3; ++second) then([] { headless_advance(1000); });
    then([] { keys({KEY_TAB}); });
    run();
    EXPECT_EQ(t.hour, 8);
    EXPECT_EQ(t.second, 0) << "each pass writes the edited text back";
}

// Exact-size value on the heap; the template's text is longer than both the
// field and the conversions' 15-character work area.
TEST_F(DateTimeItem, TemplateLongerThanTheWorkAreaIsEditedWithinTheField) {
    auto d = std::make_unique<DateValue>(DateValue{1, 2, 2003});
    ItemDesc item{.type = ITEM_DATE, .value = d.get(), .data = "D.M.Y.........."};
    show({&item});
    EXPECT_EQ(value_text(0), "01.02.2003");
    focus(0);
    // Only the eight digit cells of "01.02.2003" take a 9; the other four of the twelve keys beep,
    // which is why four beeps are expected. Day and month end up 99, unchecked.
    for (int i = 0; i < 12; ++i) keys({key_of('9')});
    keys({KEY_TAB});
    run();
    EXPECT_EQ(value_text(0), "99.99.9999");
    EXPECT_EQ(d->month, 99);
    EXPECT_EQ(d->day, 99);
    EXPECT_EQ(d->year, 9999);
    EXPECT_EQ(beeps(), 4);
}

TEST_F(DateTimeItem, ShortTemplateLeavesNoGapToType) {
    DateValue d{3, 4, 2005};
    ItemDesc item{.type = ITEM_DATE, .value = &d, .data = "D"};
    show({&item});
    focus(0);
    // The "D" template shows the day as two columns, so End lands on the second and Right goes
    // past the text and ends the run.
    keys({KEY_END, KEY_RIGHT});
    RunResult result = run();
    EXPECT_EQ(result.key, KEY_RIGHT) << "the text ends at its second column";
    // The run ended on Right, so the item is focused again before the next keys.
    focus(0);
    // 1 and 2 fill both columns to make day 12; the 3 finds no column left and beeps once.
    keys({KEY_HOME, key_of('1'), key_of('2'), key_of('3'), KEY_TAB});
    run();
    EXPECT_EQ(d.day, 12);
    EXPECT_EQ(beeps(), 1);
}

// One key on the editor's state: the text, the cursor (which then rests on a
// digit), the one cell a typed digit changes and the changed marks, with no
// cell of the screen touched.
TEST_F(DateTimeItem, KeyStepChangesTheEditorAndDrawsNothing) {
    struct Case {
        const char* name;
        int cursor;          // offset in the field
        uint32_t flags;
        uint16_t key;
        const char* after;
        int cursor_after;
        EditStep step;
        int echo;            // offset of the cell to draw, -1 none
    };
    // From offset 1 a digit writes the day's second digit and the cursor lands on 3, past the dot.
    // With auto-advance the last digit moves the cursor to 10, one past the field, the step is
    // LEAVE_AS_TAB and cell 9 is echoed. A digit in a read-only field is handed back, not beeped.
    const Case cases[] = {
        {"a digit over the day", 0, 0, key_of('7'), "75.01.1993", 1, EditStep::STAY, 0},
        {"a digit before a separator rests past it", 1, 0, key_of('7'), "07.01.1993", 3, EditStep::STAY, 1},
        {"Left steps over a separator", 3, 0, KEY_LEFT, "05.01.1993", 1, EditStep::STAY, -1},
        {"End", 0, 0, KEY_END, "05.01.1993", 9, EditStep::STAY, -1},
        {"Right at the last column", 9, 0, KEY_RIGHT, "05.01.1993", 9, EditStep::RETURN, -1},
        {"a letter", 0, 0, key_of('x'), "05.01.1993", 0, EditStep::BEEP, -1},
        {"Tab", 4, 0, KEY_TAB, "05.01.1993", 4, EditStep::RETURN, -1},
        {"a digit in a read-only field", 0, ITEM_FLAG_READ_ONLY, key_of('1'), "05.01.1993", 0, EditStep::RETURN, -1},
        {"the last digit with auto-advance", 9, ITEM_FLAG_AUTO_ADVANCE, key_of('4'), "05.01.1994", 10,
         EditStep::LEAVE_AS_TAB, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        DateValue d{5, 1, 1993};
        ItemDesc desc{.type = ITEM_DATE, .value = &d, .data = "D.M.Y", .flags = c.flags};
        ItemRec rec{};
        DateTimeEditor ed{};
        // The editor is built by hand as a 10-column field at columns 10..19 holding the shown
        // text, so only date_time_apply_key acts on it.
        ed.row = 5;
        ed.first_column = 10;
        ed.last_column = 19;
        ed.cursor_column = static_cast<int16_t>(10 + c.cursor);
        std::strcpy(ed.text, "05.01.1993");
        // The screen is captured before the step and compared after, which proves the step changes
        // state only.
        const std::vector<ScreenCell> before = screen_cells();
        EXPECT_EQ(date_time_apply_key(ed, rec, desc, c.key), c.step);
        EXPECT_STREQ(ed.text, c.after);
        EXPECT_EQ(ed.cursor_column - 10, c.cursor_after);
        EXPECT_EQ(ed.echo_column < 0 ? -1 : ed.echo_column - 10, c.echo);
        // changed is -1 exactly in the cases that echo a cell, that is, when a digit was written.
        EXPECT_EQ(rec.changed == -1, c.echo >= 0);
        EXPECT_EQ(d.day, 5) << "the caller's value is written back by the handler, not the step";
        EXPECT_TRUE(screen_cells() == before);
    }
}

}  // namespace
