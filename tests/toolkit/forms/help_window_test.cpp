// The help window: placement above or below the focused item, its pictures,
// the Ok line, scrolling a long text, the pinned window, the status lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_script.h"
#include "toolkit/forms/forms.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/status_lines.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/screen/video_buffer.h"

namespace {

class HelpWindow : public ScriptedRun {};

// Copies every cell of the video buffer in index order, so two snapshots compare cell by cell,
// attributes included; callers index it as row * 80 + column.
std::vector<ScreenCell> whole_screen() {
    std::vector<ScreenCell> cells(video_cell_count());
    for (int i = 0; i < video_cell_count(); ++i) cells[i] = video_load(i);
    return cells;
}

// A field `rows_above` rows down the content, with a help text, and a
// Cancel button.
struct HelpForm {
    // Holds the section text: rows_above newlines and then "x", which pushes the field that many
    // rows down the content. It must outlive the form, because section.text keeps its c_str
    // pointer.
    std::string above;
    // Eleven bytes: the field's length of 10 plus the terminator.
    char value[11] = "abc";
    ItemDesc field{.type = ITEM_TEXT, .label_row = -1, .label = "Name:", .value_row_offset = 0,
                   .value_column_offset = 6, .display_width = 10, .length = 10, .value = value};
    SectionDesc section{.items = &field};
    ButtonDesc cancel{.label = "Cancel=ESC", .code = 0, .help = "Leave", .key = KEY_ESC};
    HelpForm(int rows_above, const char* help) : above(std::string(rows_above, '\n') + "x") {
        section.text = above.c_str();
        field.help = help;
    }
};

std::string numbered_lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? "\n" : "") + ("line " + std::to_string(i));
    return s;
}

TEST_F(HelpWindow, F1OpensTheBoxBelowAnItemHighUpAndItsOkLineClosesIt) {
    // A known background before the form is created, so the box's shadow cells can be told apart
    // from the rest of the screen by attribute.
    fill_background(0xB0, 0x17);
    HelpForm f(0, "Type the name\nof the file");
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.cancel);
    ASSERT_EQ(form_show(h), 0);
    // Taken once the field has its focus bar, which stays after the run.
    std::vector<ScreenCell> before;
    // Queued before F1, so the snapshot shows the form with its focus bar but without the box.
    then([&before] { before = whole_screen(); });
    key(KEY_F1);
    then([] {
        // Two text rows, separator, Ok line, frame: 6 rows, at the bottom.
        EXPECT_EQ(g_forms.help.top, 17);
        EXPECT_EQ(g_forms.help.height, 6);
        EXPECT_EQ(g_forms.help.scroll_bar_column, 0);
        // The scheme's own attributes plus 0x07 for the shadow and 0x17 for the untouched
        // background.
        std::map<uint8_t, char> legend = scheme_legend(HELP_SCHEME);
        legend.emplace(0x07, 's');
        legend.emplace(0x17, '.');
        // Seven rows by 57 columns from row 17, column 22: the 6-row box and its shadow row, and
        // the 55-column box and its two shadow columns.
        EXPECT_TRUE(screen_picture_is(DumpRect{17, 22, 7, 57}, {
            {"╔═══════════════════════ Help ════════════════════════╗░░",
             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.."},
            {"║ Type the name                                       ║░░",
             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaass"},
            {"║ of the file                                         ║░░",
             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaass"},
            {"║─────────────────────────────────────────────────────║░░",
             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaass"},
            {"║ ►Ok◄                                                ║░░",
             "aajjjjaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaass"},
            {"╚═════════════════════════════════════════════════════╝░░",
             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaass"},
            {"░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
             "..sssssssssssssssssssssssssssssssssssssssssssssssssssssss"},
        }, legend)) << "scheme 6 gives frame, text and title one attribute";
    });
    // Row 21 is the box top 17 plus the frame, two text rows and the separator; column 25 is the
    // "O" of "►Ok◄", which starts at column 24.
    click(21, 25);   // the Ok line
    then([&before] { EXPECT_EQ(g_forms.help.shown, 0); });
    RunResult r = run_to_escape(h);
    EXPECT_EQ(r.code, 0);
    std::vector<ScreenCell> after = whole_screen();
    // Only the status line's "F1=Help" (drawn at the run's start, erased at
    // its end) and the bottom row differ from before F1; the box left nothing.
    for (int row = 1; row < 24; ++row)
        for (int c = 0; c < 80; ++c)
            ASSERT_EQ(after[row * 80 + c], before[row * 80 + c]) << "row " << row << " column " << c;
    EXPECT_EQ(form_destroy(h), 0);
}
TEST_F(HelpWindow, AnItemLowDownGetsTheBoxAboveIt) {
    HelpForm f(12, "Type the name\nof the file");
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.cancel);
    ASSERT_EQ(form_show(h), 0);
    // With 12 blank rows above it, the field's row lies below the screen's middle, so the box must
    // be placed above it.
    ScreenRect item = item_value_rect(*form_window(h), 0);
    ASSERT_GT(item.row, 12);
    key(KEY_F1);
    then([item] {
        EXPECT_EQ(g_forms.help.top, 3);
        EXPECT_EQ(g_forms.help.height, 6);
        EXPECT_EQ(g_forms.help_overlaps, 0);
        // Box top 3 plus height 6 ends at row 9, clear of the item's row.
        EXPECT_LT(g_forms.help.top + g_forms.help.height, item.row);
    });
    key(KEY_ESC);   // closes the help window
    key(KEY_ESC);   // chooses Cancel
    RunResult r{};
    EXPECT_EQ(form_run(h, &r), 0);
    EXPECT_EQ(r.code, 0);
    // No step left over shows that the first Esc went to the help window and the second to the
    // form.
    EXPECT_EQ(steps_left(), 0);
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(HelpWindow, ALongTextScrollsByKeysAndByItsScrollBar) {
    const std::string text = numbered_lines(40);
    HelpForm f(2, text.c_str());
    f.field.value_column_offset = 0;   // the box, from column 22, does not touch the field
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.cancel);
    ASSERT_EQ(form_show(h), 0);
    key(KEY_F1);
    then([] {
        const HelpBox& b = g_forms.help;
        EXPECT_EQ(b.top, 3);
        // Sixteen text rows plus the two frame rows, the separator and the Ok line.
        EXPECT_EQ(b.height, 20);
        EXPECT_EQ(b.lines, 16);
        EXPECT_EQ(b.line_count, 40);
        // The text's 40 lines exceed the 16 box lines, so the box has a scroll bar column.
        EXPECT_EQ(b.scroll_bar_column, HELP_LEFT + HELP_WIDTH - 2);
        EXPECT_TRUE(screen_text_is({"line 1", "line 2"}, DumpRect{4, 24, 2, 6}));
    });
    key(KEY_PGDN);
    then([] {
        // A page is the box lines less one: 0 + 15 = 15.
        EXPECT_EQ(g_forms.help.first_line, 15);
        EXPECT_TRUE(screen_text_is({"line 16"}, DumpRect{4, 24, 1, 7}));
    });
    // The scroll bar. An arrow steps on the press and again on the release.
    const int column = HELP_LEFT + HELP_WIDTH - 2;
    // Row 4 + 15 is the last text row, the down arrow; press and release each step one line: 15 to
    // 17.
    click(4 + 15, column);
    then([] { EXPECT_EQ(g_forms.help.first_line, 17); });
    click(4, column);
    // Two clicks on the up arrow make four steps: 17 to 13.
    click(4, column);
    then([] { EXPECT_EQ(g_forms.help.first_line, 13); });
    // The track is the 14 cells between the arrows, rows 5 to 18; its last cell jumps to the last
    // page, 40 - 16 = 24.
    click(4 + 1 + 13, column);   // the last track cell: the end of the text
    then([] { EXPECT_EQ(g_forms.help.first_line, 24); });
    click(4 + 1 + 7, column);    // 7 * (40 - 16) / (16 - 2)
    then([] { EXPECT_EQ(g_forms.help.first_line, 12); });
    // From 12, one page of 15 would fall below zero; the position stays at 0 after both.
    key(KEY_PGUP);
    key(KEY_PGUP);
    then([] { EXPECT_EQ(g_forms.help.first_line, 0); });
    key(KEY_ENTER);   // closes the help window
    then([] { EXPECT_EQ(g_forms.help.shown, 0); });
    RunResult r = run_to_escape(h);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(form_destroy(h), 0);
}

// Drives help_scroll directly with a chosen track cell and box size, from a first line of 3 so
// that a result of 0 is seen to be set.
TEST_F(HelpWindow, TrackPositionFollowsTheRule) {
    struct Case {
        int16_t lines, line_count, cell, first;
    };
    // Traces: 7 * (40 - 16) / (16 - 2) = 12; cell 13 of 16 lines gives the end, 24; 6 * (11 - 10)
    // / (10 - 2) = 6 / 8 gives 0 by integer division.
    const Case cases[] = {{2, 40, 0, 0}, {16, 40, 13, 24}, {16, 40, 0, 0}, {16, 40, 7, 12}, {10, 11, 6, 0}};
    for (const Case& c : cases) {
        g_forms.help = HelpBox{};
        // Marks the box as shown before each call, so help_scroll takes the hit.
        g_forms.help.shown = -1;
        g_forms.help.lines = static_cast<uint8_t>(c.lines);
        g_forms.help.line_count = c.line_count;
        g_forms.help.first_line = 3;
        g_forms.hit_index = c.cell;
        help_scroll(HIT_HELP_TRACK);
        EXPECT_EQ(g_forms.help.first_line, c.first) << c.lines << " " << c.line_count << " " << c.cell;
        // Each case ends with the box marked closed again.
        g_forms.help.shown = 0;
    }
}

TEST_F(HelpWindow, StatusLineShowsF1HelpOnlyWhileTheFocusHasHelp) {
    HelpForm f(0, "Some help");
    char other[5] = "x";
    ItemDesc plain{.type = ITEM_TEXT, .label_row = -1, .display_width = 4, .length = 4, .value = other};
    f.field.next = &plain;
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.cancel);
    ASSERT_EQ(form_show(h), 0);
    // The status row's attribute comes from the screen configuration, which the legend maps to
    // "s".
    const uint8_t status = screen_config().status_attribute;
    const std::map<uint8_t, char> legend = {{status, 's'}};
    // " F1=Help " in columns 71 to 79 of row 0 while the focused field has help.
    then([&] { EXPECT_TRUE(screen_picture_is(DumpRect{0, 71, 1, 9}, {{" F1=Help ", "?sssssss?"}}, legend)); });
    key(KEY_TAB);   // to the item without help
    // The mark's seven cells hold blanks in the status attribute once the focus is on an item
    // without help.
    then([&] { EXPECT_TRUE(screen_picture_is(DumpRect{0, 72, 1, 7}, {{"       ", "sssssss"}}, legend)); });
    key(KEY_TAB);   // to Cancel, whose help is "Leave"
    then([&] { EXPECT_TRUE(screen_text_is({"F1=Help"}, DumpRect{0, 72, 1, 7})); });
    run_to_escape(h);
    EXPECT_TRUE(screen_picture_is(DumpRect{0, 72, 1, 7}, {{"       ", "sssssss"}}, legend))
        << "the run's end erases the mark";
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(HelpWindow, TwoPartTextShowsItsHintOnTheBottomRowAndTheRestInTheBox) {
    // The leading 01h byte makes the first line a hint for the bottom row, leaving one line for
    // the box.
    HelpForm f(0, "\x01" "Enter a file name\nThe name may hold * and ?");
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.cancel);
    ASSERT_EQ(form_show(h), 0);
    // The hint sits at column 0 of row 24 before F1 is pressed.
    then([] { EXPECT_TRUE(screen_text_is({"Enter a file name"}, DumpRect{24, 0, 1, 17})); });
    key(KEY_F1);
    then([] {
        EXPECT_EQ(g_forms.help.line_count, 1);
        EXPECT_TRUE(screen_text_is({"The name may hold * and ?"}, DumpRect{g_forms.help.text_top, 24, 1, 25}));
    });
    key(KEY_ESC);
    run_to_escape(h);
    EXPECT_EQ(form_destroy(h), 0);
}

// A box of at least 10 rows that does not touch the new item stays where it
// is and only shows the new text.
TEST_F(HelpWindow, ATallBoxStaysInPlaceAndOnlyRefillsItsText) {
    // Twelve lines give the box at least 10 rows, the size this test needs.
    const std::string first = numbered_lines(12), second_text = "Other help";
    HelpForm f(0, first.c_str());
    f.field.value_column_offset = 0;
    char other[5] = "x";
    ItemDesc second{.type = ITEM_TEXT, .label_row = -1, .display_width = 4, .length = 4, .value = other,
                    .help = second_text.c_str()};
    ItemDesc third{.type = ITEM_TEXT, .label_row = -1, .display_width = 4, .length = 4, .value = other};
    f.field.next = &second;
    second.next = &third;
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.cancel);
    ASSERT_EQ(form_show(h), 0);
    key(KEY_F1);
    // Alt-F6 leaves the box open as the focus moves.
    key(KEY_ALT_F6);
    int16_t top = 0, height = 0;
    then([&] {
        top = g_forms.help.top;
        height = g_forms.help.height;
        EXPECT_GE(height, 10);
    });
    key(KEY_TAB);
    then([&] {
        EXPECT_EQ(g_forms.help.shown, -1);
        EXPECT_EQ(g_forms.help.top, top);
        EXPECT_EQ(g_forms.help.height, height);
        // The second row is blank: rows of the longer earlier text are cleared when the text is
        // refilled.
        EXPECT_TRUE(screen_text_is({"Other help", "          "}, DumpRect{g_forms.help.text_top, 24, 2, 10}));
    });
    key(KEY_TAB);   // an item without help: the box closes
    then([] { EXPECT_EQ(g_forms.help.shown, 0); });
    run_to_escape(h);
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(HelpWindow, AltF6LeavesTheBoxOpenWithoutItsOkLineAndItFollowsTheFocus) {
    HelpForm f(0, "Type the name");
    char other[5] = "x";
    ItemDesc second{.type = ITEM_TEXT, .label_row = -1, .display_width = 4, .length = 4, .value = other,
                    .help = "Second help"};
    f.field.next = &second;
    int16_t h = form_create(WIN_DIALOG, 0, "OPEN", &f.section, &f.cancel);
    ASSERT_EQ(form_show(h), 0);
    key(KEY_F1);
    key(KEY_ALT_F6);
    then([] {
        // The box stays shown but its Ok line is gone.
        EXPECT_EQ(g_forms.help.shown, -1);
        EXPECT_EQ(g_forms.help.ok_shown, 0);
    });
    // The new item's help replaces the text, and the box is shown beside that item.
    key(KEY_TAB);   // the small box is opened again next to the second item
    then([] {
        EXPECT_EQ(g_forms.help.shown, -1);
        EXPECT_EQ(g_forms.help.text, std::string("Second help"));
        EXPECT_TRUE(screen_text_is({"Second help"}, DumpRect{g_forms.help.text_top, 24, 1, 11}));
    });
    // Esc closes the pinned box; run_to_escape then supplies the Esc that chooses Cancel.
    key(KEY_ESC);   // closes it
    RunResult r = run_to_escape(h);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(form_destroy(h), 0);
}

}  // namespace
