// form_run on real forms with scripted keys and clicks: end codes, the item
// the result names, beeps, and where the focus is between runs.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "run_script.h"
#include "toolkit/forms/forms.h"
#include "toolkit/terminal/input/keys.h"

namespace {

class RunLoop : public ScriptedRun {};

using Script = std::function<void(RunLoop&, int16_t handle)>;

// A one-button message box: the focus starts on its button.
TEST_F(RunLoop, MessageBoxEndsOnItsButtonAndBeepsAtEsc) {
    // Each case queues its input. A single form_run must then end on the button with code 0 and
    // sound the given number of beeps.
    struct Case {
        const char* name;
        Script script;
        int beeps;
    };
    const std::vector<Case> cases = {
        {"Enter", [](RunLoop& t, int16_t) { t.key(KEY_ENTER); }, 0},
        {"Space", [](RunLoop& t, int16_t) { t.key(KEY_SPACE); }, 0},
        {"click", [](RunLoop& t, int16_t h) { t.click_button(h, 0); }, 0},
        {"Esc beeps, then Enter", [](RunLoop& t, int16_t) { t.key(KEY_ESC); t.key(KEY_ENTER); }, 1},
        {"Tab stays, then Space",
         [](RunLoop& t, int16_t h) {
             // With only one button, Tab has nowhere else to go, so the focus stays on button 0.
             t.key(KEY_TAB);
             t.then([h] {
                 EXPECT_EQ(form_window(h)->state, STATE_BUTTON_FOCUS);
                 EXPECT_EQ(form_window(h)->current_button, 0);
             });
             t.key(KEY_SPACE);
         },
         0},
    };
    // Each case builds its own box. Beeps are counted from just before its input, because beeps()
    // counts from the start of the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionDesc text{.text = "display error"};
        ButtonDesc cont{.label = "Continue", .code = 0, .help = "<Enter> to continue", .key = KEY_ENTER};
        int16_t h = form_create(WIN_ERROR, 0, "ERROR", &text, &cont);
        ASSERT_EQ(form_show(h), 0);
        EXPECT_EQ(form_window(h)->state, STATE_BUTTON_FOCUS);
        const int beeps_before = beeps();
        c.script(*this, h);
        RunResult r{};
        // Set to 99 so that the 0 checked below must have been written by form_run.
        r.code = 99;
        EXPECT_EQ(form_run(h, &r), 0);
        EXPECT_EQ(r.code, 0);
        // A message box has no items, so the result names none. Its section is the box's text.
        EXPECT_EQ(r.item, nullptr);
        EXPECT_EQ(r.section, &text);
        EXPECT_EQ(beeps() - beeps_before, c.beeps);
        // Every queued key and step was used, such as the Enter after Esc in the beeping case.
        EXPECT_EQ(steps_left(), 0);
        EXPECT_EQ(form_destroy(h), 0);
    }
}

// A menu of read-only text choices (flags 1C0h) with the help window pinned
// (options 2) and no buttons.
struct Menu {
    // Each caption is a writable 12-byte buffer: the 11 characters allowed by length plus the
    // terminator.
    std::array<char[12], 3> captions{{"Verify", "Save", "Exit"}};
    std::array<ItemDesc, 3> items{};
    SectionDesc section{.text = "Choose:"};
    Menu() {
        static const char* HELP[] = {"Compare an area\nwith a file", "Write an area to files", "Leave"};
        for (size_t i = 0; i < items.size(); ++i) {
            // Every choice takes the next free row at column 2 with flags 0x1C0. The help texts
            // are static, so their pointers outlive the constructor.
            items[i] = ItemDesc{.type = ITEM_TEXT, .label_row = -1, .label_column = 2, .value_row_offset = -1,
                                .display_width = 11, .length = 11, .value = captions[i], .flags = 0x1C0,
                                .help = HELP[i]};
            // Each item is linked to the one after it. The last keeps the null next it got from
            // items{}.
            if (i > 0) items[i - 1].next = &items[i];
        }
        section.items = &items[0];
    }
};

// Enter on a choice ends the run with code 23, and a double click ends it with 21. The focus
// starts on item 0: Up from there wraps to item 2, and three Downs go 0, 1, 2 and back to 0.
TEST_F(RunLoop, MenuWrapsEndsOnEnterAndDoubleClickAndBeepsAtEsc) {
    struct Case {
        const char* name;
        Script script;
        int16_t code;
        int item;
        int beeps;
    };
    const std::vector<Case> cases = {
        {"Enter on the first", [](RunLoop& t, int16_t) { t.key(KEY_ENTER); }, 23, 0, 0},
        {"Up wraps to the last", [](RunLoop& t, int16_t) { t.key(KEY_UP); t.key(KEY_ENTER); }, 23, 2, 0},
        {"Down, Down, Down wraps to the first",
         [](RunLoop& t, int16_t) {
             for (int i = 0; i < 3; ++i) t.key(KEY_DOWN);
             t.key(KEY_ENTER);
         },
         23, 0, 0},
        {"double click on the second",
         [](RunLoop& t, int16_t h) {
             // Two clicks on item 1 in a row make the double click that ends with 21.
             t.click_item(h, 1);
             t.click_item(h, 1);
         },
         21, 1, 0},
        {"Esc beeps, F1 does nothing",
         [](RunLoop& t, int16_t) {
             // Esc counts as one beep, F1 leaves the pinned help window as it is, and Down then
             // Enter ends on item 1.
             t.key(KEY_ESC);
             t.key(KEY_F1);
             t.then([] {
                 EXPECT_EQ(g_forms.help.shown, -1) << "the pinned help window stays open";
                 EXPECT_EQ(g_forms.help.pinned, -1);
                 EXPECT_EQ(g_forms.help.ok_shown, 0);
             });
             t.key(KEY_DOWN);
             t.key(KEY_ENTER);
         },
         23, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        // Options 2 pins the help window, and no buttons are passed.
        int16_t h = form_create(WIN_DIALOG, 2, "MAIN MENU", &m.section, nullptr);
        ASSERT_EQ(form_show(h), 0);
        const int beeps_before = beeps();
        c.script(*this, h);
        RunResult r{};
        EXPECT_EQ(form_run(h, &r), 0);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.item, &m.items[c.item]);
        EXPECT_EQ(r.section, &m.section);
        EXPECT_EQ(beeps() - beeps_before, c.beeps);
        EXPECT_EQ(steps_left(), 0);
        EXPECT_EQ(g_forms.help.shown, 0) << "the run closes the help window at its end";
        EXPECT_EQ(form_destroy(h), 0);
    }
}

// Two entry fields and the buttons "OK=Enter" (-1) and "Cancel=ESC" (0).
struct EntryForm {
    // Each buffer is length + 1: 12 characters for the name and 19 for the path.
    char name[13] = "BIOS.ROM";
    char path[20] = "A:\\";
    // With flags 0x40, the first field ends the run itself on Enter with 23. The path field has no
    // flags.
    ItemDesc field{.type = ITEM_TEXT, .label_row = -1, .label = "File:", .value_row_offset = 0,
                   .value_column_offset = 6, .display_width = 12, .length = 12, .value = name, .flags = 0x40};
    ItemDesc second{.type = ITEM_TEXT, .label_row = -1, .label = "Path:", .value_row_offset = 0,
                    .value_column_offset = 6, .display_width = 19, .length = 19, .value = path};
    SectionDesc section{.text = "Open a file", .items = &field};
    ButtonDesc ok{.label = "OK=Enter", .code = -1, .key = KEY_ENTER};
    ButtonDesc cancel{.label = "Cancel=ESC", .code = 0, .key = KEY_ESC};
    // The links are made here: field before second, and OK before Cancel.
    EntryForm() {
        field.next = &second;
        ok.next = &cancel;
    }
};

struct Focus {
    int16_t state;
    int16_t item;     // with state 4
    int16_t button;   // with state 3
};

// current_item is checked only under item focus and current_button otherwise, so the other member
// of Focus is ignored.
void expect_focus(int16_t h, Focus f, const char* where) {
    const WindowRec* w = form_window(h);
    EXPECT_EQ(w->state, f.state) << where;
    if (f.state == STATE_ITEM_FOCUS) EXPECT_EQ(w->current_item, f.item) << where;
    else EXPECT_EQ(w->current_button, f.button) << where;
}

TEST_F(RunLoop, EntryFieldEndsOnEnterBeforeTheDefaultButton) {
    EntryForm f;
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.ok);
    ASSERT_EQ(form_show(h), 0);
    // The focused field takes Enter and ends the run with 23, before the default OK button can be
    // chosen. The next run starts on the same field, and Esc then picks Cancel's code 0.
    key(KEY_ENTER);
    RunResult r{};
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, 23);
    EXPECT_EQ(r.item, &f.field);
    key(KEY_ESC);
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(RunLoop, TabGoesThroughTheItemsThenTheButtonsAndBack) {
    EntryForm f;
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.ok);
    ASSERT_EQ(form_show(h), 0);
    // Starting from item 0, Tab goes to item 1, button 0 and button 1, then wraps to item 0.
    // Shift-Tab walks back through button 1, button 0 and item 1. Left stays on item 1, and Up
    // goes to item 0 and then wraps to item 1.
    const std::vector<std::pair<uint16_t, Focus>> steps = {
        {KEY_TAB, {STATE_ITEM_FOCUS, 1, 0}},          {KEY_TAB, {STATE_BUTTON_FOCUS, 0, 0}},
        {KEY_TAB, {STATE_BUTTON_FOCUS, 0, 1}},        {KEY_TAB, {STATE_ITEM_FOCUS, 0, 0}},
        {KEY_SHIFT_TAB, {STATE_BUTTON_FOCUS, 0, 1}},  {KEY_SHIFT_TAB, {STATE_BUTTON_FOCUS, 0, 0}},
        {KEY_SHIFT_TAB, {STATE_ITEM_FOCUS, 1, 0}},    {KEY_LEFT, {STATE_ITEM_FOCUS, 1, 0}},
        {KEY_UP, {STATE_ITEM_FOCUS, 0, 0}},           {KEY_UP, {STATE_ITEM_FOCUS, 1, 0}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        key(steps[i].first);
        Focus want = steps[i].second;
        std::string where = "after key " + std::to_string(i);
        // want and where are copied into the step because it runs during form_run, after this loop
        // iteration has ended. where.c_str() is only taken at that point.
        then([h, want, where] { expect_focus(h, want, where.c_str()); });
    }
    RunResult r = run_to_escape(h);
    // Code 0 belongs to Cancel, the button that Esc chooses.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(RunLoop, LeavingAnItemWithFlag2000hEndsWith24) {
    EntryForm f;
    // With flag 0x2000 on the first field, moving the focus off it ends the run with 24.
    f.field.flags = 0x2000;
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.ok);
    ASSERT_EQ(form_show(h), 0);
    key(KEY_TAB);
    RunResult r{};
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, 24);
    EXPECT_EQ(form_window(h)->current_item, 1) << "the focus has moved on";
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(RunLoop, ATypedChangeInAnItemWithFlag20hEndsWith22) {
    EntryForm f;
    f.field.flags = 0x20;
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.ok);
    ASSERT_EQ(form_show(h), 0);
    // The key code carries 0x61, 'a', in its low byte.
    key(0x1E61);   // 'a'
    RunResult r{};
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, 22);
    EXPECT_EQ(r.item, &f.field);
    EXPECT_EQ(form_window(h)->items[0].changed, 0) << "the mark is cleared";
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(RunLoop, PressOnCancelAndReleaseOnOkOnlyMovesTheFocus) {
    EntryForm f;
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.ok);
    ASSERT_EQ(form_show(h), 0);
    const WindowRec* w = form_window(h);
    // Copies of the two button records supply the cells to press, drag over and release.
    const ButtonRec ok = w->buttons[0], cancel = w->buttons[1];
    // The press lands two columns into Cancel's label, inside the button.
    press(cancel.row, cancel.column + 2);
    then([h] { expect_focus(h, {STATE_BUTTON_FOCUS, 0, 1}, "after the press"); });
    // Dragged over to OK: the focus stays on Cancel. A drag that moved it would
    // let the release choose OK, a button the press was never on.
    move(ok.row, ok.column + 1);
    then([h] { expect_focus(h, {STATE_BUTTON_FOCUS, 0, 1}, "after the drag"); });
    // The release on OK moves the focus there but chooses nothing, because the press was on
    // Cancel.
    release(ok.row, ok.column + 2);
    then([h] { expect_focus(h, {STATE_BUTTON_FOCUS, 0, 0}, "after the release"); });
    RunResult r = run_to_escape(h);
    EXPECT_EQ(r.code, 0) << "Esc, not a button release, ended the run";
    // A press and release on the focused OK chooses it.
    click(ok.row, ok.column + 2);
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(RunLoop, AFollowingRunContinuesWhereTheLastStopped) {
    EntryForm f;
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.ok);
    ASSERT_EQ(form_show(h), 0);
    // Three Tabs go from item 0 to item 1, then button 0, then button 1.
    key(KEY_TAB);
    key(KEY_TAB);
    key(KEY_TAB);   // on "Cancel=ESC"
    key(KEY_F10);   // nothing
    key(KEY_ESC);
    RunResult r{};
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, 0);
    // Enter on a focused button chooses that button, not the default one.
    key(KEY_ENTER);
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.item, &f.second) << "the item that had the focus last";
    key(KEY_LEFT);  // to "OK=Enter"
    key(KEY_SPACE);
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, -1);
    // F10 and every other key in this test sounded no beep.
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(RunLoop, AllDisplayOnlyItemsKeepTheFocusOnTheButtons) {
    EntryForm f;
    // Flags 0x300 on both items keep the focus off them, so it starts and stays on the buttons.
    f.field.flags = 0x300;
    f.second.flags = 0x300;
    int16_t h = form_create(WIN_DIALOG, 0, "VERIFY IMAGE", &f.section, &f.ok);
    ASSERT_EQ(form_show(h), 0);
    expect_focus(h, {STATE_BUTTON_FOCUS, 0, 0}, "after form_show");
    // With two buttons, Tab and Shift-Tab alternate between 0 and 1. Right moves to 1, and
    // Ctrl-Home goes back to 0.
    const std::vector<std::pair<uint16_t, int16_t>> steps = {
        {KEY_TAB, 1}, {KEY_TAB, 0}, {KEY_SHIFT_TAB, 1}, {KEY_SHIFT_TAB, 0}, {KEY_RIGHT, 1}, {KEY_CTRL_HOME, 0},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        key(steps[i].first);
        int16_t want = steps[i].second;
        std::string where = "after key " + std::to_string(i);
        then([h, want, where] { expect_focus(h, {STATE_BUTTON_FOCUS, 0, want}, where.c_str()); });
    }
    // Enter on button 0, OK, ends the run with -1.
    key(KEY_ENTER);
    RunResult r{};
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(steps_left(), 0);
    EXPECT_EQ(form_destroy(h), 0);
}

// Buttons over three rows under one entry field. Up and Down move the button
// focus to the button of the row above or below that starts nearest the
// current one's column, from the first row round to the last and back.
TEST_F(RunLoop, UpAndDownMoveBetweenButtonRows) {
    char name[9] = "";
    // The form is created directly with form_create, so the zero row fields are passed on as they
    // are.
    ItemDesc field{.type = ITEM_TEXT, .label_row = 0, .value_row_offset = 0, .length = 8, .value = name};
    SectionDesc section{.text = "A window forty columns wide for buttons.", .items = &field};
    std::array<ButtonDesc, 5> buttons{{
        {.label = "Button one", .code = 1}, {.label = "Button two", .code = 2},
        {.label = "The third button", .code = 3}, {.label = "Fourth button, wider", .code = 4},
        {.label = "Button five", .code = 5, .key = KEY_ESC},
    }};
    // The five buttons are chained in array order.
    for (size_t i = 0; i + 1 < buttons.size(); ++i) buttons[i].next = &buttons[i + 1];
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &section, &buttons[0]);
    ASSERT_EQ(form_show(h), 0);
    const WindowRec* w = form_window(h);
    // The layout the cases rely on: buttons one and two on the first row, the
    // third alone on the second, the fourth and the fifth on the third.
    ASSERT_EQ(w->button_rows, 3);
    // The first button row is two rows below the last client row. A row's first button starts two
    // columns inside the left edge.
    const int first = w->last_client_row + 2;
    const int x = w->left + 2;
    ASSERT_EQ(std::vector<int>({w->buttons[0].row, w->buttons[1].row, w->buttons[2].row, w->buttons[3].row,
                                w->buttons[4].row}),
              std::vector<int>({first, first, first + 1, first + 2, first + 2}));
    ASSERT_EQ(std::vector<int>({w->buttons[0].column, w->buttons[1].column, w->buttons[2].column,
                                w->buttons[3].column, w->buttons[4].column}),
              std::vector<int>({x, x + 14, x, x, x + 24}));
    struct Case {
        uint16_t key;
        int16_t button;   // with the focus afterwards
    };
    // In the last case the focus is on button 4, at x + 24 on the last row. Down wraps to the
    // first row, where button 0 is 24 columns away and button 1 only 10, so button 1 wins.
    const Case cases[] = {
        {KEY_DOWN, 2},    // the first to the third, below it
        {KEY_DOWN, 3},    // the third to the fourth, in the same column
        {KEY_DOWN, 0},    // the last row round to the first
        {KEY_UP, 3},      // and back up round to the last
        {KEY_RIGHT, 4},   // the fifth, 24 columns in
        {KEY_UP, 2},      // only the third on the row above
        {KEY_RIGHT, 3},
        {KEY_RIGHT, 4},
        {KEY_DOWN, 1},    // the second (14 columns in) is nearer than the first
    };
    key(KEY_TAB);   // from the field to the first button
    for (size_t i = 0; i < std::size(cases); ++i) {
        key(cases[i].key);
        const int16_t want = cases[i].button;
        const std::string where = "after key " + std::to_string(i);
        then([h, want, where] { expect_focus(h, {STATE_BUTTON_FOCUS, 0, want}, where.c_str()); });
    }
    RunResult r = run_to_escape(h);
    // Esc chooses button five, the only one whose key is Esc, so the run ends with its code 5.
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(form_destroy(h), 0);
}

// Two buttons with the same key: the first in the list is the one chosen.
TEST_F(RunLoop, DuplicateHotKeysChooseTheFirstButton) {
    struct Case {
        const char* name;
        uint16_t key;
        int16_t code;
    };
    // Alt-R is on Retry (3) and Again (4), Esc is on Stop (5) and Cancel (0), and Enter is on OK
    // (1) and Also OK (2). Each time, the button earlier in the chain wins.
    const Case cases[] = {
        {"Alt-R", 0x1300, 3},
        {"Esc", KEY_ESC, 5},
        {"Enter (the field passes it on)", KEY_ENTER, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryForm f;
        f.field.flags = 0;   // Enter on the field goes to the hot-key table
        ButtonDesc other_ok{.label = "Also OK", .code = 2, .key = KEY_ENTER};
        ButtonDesc retry{.label = "~Retry", .code = 3, .key = 0x1300};
        ButtonDesc again{.label = "~Again", .code = 4, .key = 0x1300};
        ButtonDesc stop{.label = "Stop", .code = 5, .key = KEY_ESC};
        f.ok.code = 1;
        f.ok.next = &other_ok;
        other_ok.next = &retry;
        retry.next = &again;
        again.next = &stop;
        stop.next = &f.cancel;   // Esc again, last
        int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.ok);
        ASSERT_EQ(form_show(h), 0);
        key(c.key);
        RunResult r{};
        EXPECT_EQ(form_run(h, &r), 0);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(form_destroy(h), 0);
    }
}

TEST_F(RunLoop, CoveredOrUnshownWindowIsRefusedAndTheRecordLeftAlone) {
    EntryForm f;
    SectionDesc text{.text = "on top"};
    int16_t below = form_create(WIN_DIALOG, 0, nullptr, &f.section, &f.ok);
    RunResult r{};
    // Set to 77 so the checks below show that none of the three refused calls wrote the record.
    r.code = 77;
    EXPECT_EQ(form_run(below, &r), -1) << "never shown";
    ASSERT_EQ(form_show(below), 0);
    int16_t top = form_create(WIN_DIALOG, 0, nullptr, &text, nullptr);
    ASSERT_EQ(form_show(top), 0);
    EXPECT_EQ(form_run(below, &r), -1) << "covered";
    // 999 names no form.
    EXPECT_EQ(form_run(999, &r), -1);
    EXPECT_EQ(r.code, 77);
    EXPECT_EQ(r.item, nullptr);
    EXPECT_EQ(form_destroy(top), 0);
    EXPECT_EQ(form_destroy(below), 0);
}

TEST_F(RunLoop, UnknownKeysBeepAndHotKeysChooseTheirButton) {
    EntryForm f;
    // Added after Cancel, so Alt-R has a button to choose.
    ButtonDesc retry{.label = "~Retry", .code = 5, .key = 0x1300};   // Alt-R: the field passes it on
    f.cancel.next = &retry;
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.ok);
    ASSERT_EQ(form_show(h), 0);
    key(KEY_F10);    // nothing
    key(0x2C00);     // a key without meaning: beep
    key(0x1300);
    RunResult r{};
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, 5);
    // Only the 0x2C00 key beeped. F10 was passed over silently.
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(form_destroy(h), 0);
}

}  // namespace
