// Layout as a table: descriptors in, window box, rows and item positions out.
#include <gtest/gtest.h>

#include <vector>

#include "support/forms_fixture.h"
#include "toolkit/forms/form_layout.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_form.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/frame_chars.h"
#include "toolkit/terminal/screen/video_buffer.h"

namespace {

class FormLayout : public FormsTest {};

TEST_F(FormLayout, ItemsArePlacedFromTheirDescriptors) {
    // Each item has its own eight-character buffer; the values start empty since only positions
    // are checked.
    char v[4][9] = {"", "", "", ""};
    // Auto-placed items start one blank row below the section text; -1 puts a
    // value directly below its label; negative columns count as 0.
    ItemDesc d{.type = ITEM_TEXT, .label_row = 6, .label_column = 20, .label = "fixed",
               .value_row_offset = 0, .value_column_offset = 6, .length = 4, .value = v[3]};
    ItemDesc c{.next = &d, .type = ITEM_TEXT, .label_row = -1, .label_column = -4, .label = "neg",
               .value_row_offset = 0, .value_column_offset = -2, .length = 4, .value = v[2]};
    ItemDesc b{.next = &c, .type = ITEM_TEXT, .label_row = -1, .label = "two\nlines",
               .value_row_offset = -1, .length = 8, .value = v[1]};
    ItemDesc a{.next = &b, .type = ITEM_TEXT, .label_row = -1, .label = "Name", .value_row_offset = 0,
               .value_column_offset = 5, .length = 8, .value = v[0]};
    SectionDesc second{.text = "after"};
    SectionDesc first{.next = &second, .text = "Heading\nline", .items = &a};
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &first, nullptr);
    ASSERT_EQ(h, 100);
    const WindowRec* w = form_window(h);
    struct Expect {
        int16_t label_row, label_column, value_row, value_column;
    };
    // The section text takes rows 0 and 1 and row 2 is blank, so a starts on row 3 with its value
    // 5 columns right. b's two-line label fills rows 4 and 5, and its value at offset -1 goes
    // below on row 6. c goes on row 7 with both columns raised from -4 and -2 to 0. d keeps row 6,
    // column 20, with its value at 20 + 6 = 26.
    const Expect expected[] = {
        {3, 0, 3, 5},     // below the two text lines and one blank row
        {4, 0, 6, 0},     // the label's two lines, then the value
        {7, 0, 7, 0},     // columns raised to 0
        {6, 20, 6, 26},   // where the descriptor says
    };
    for (int i = 0; i < 4; ++i) {
        const ItemRec& it = w->items[i];
        EXPECT_EQ(it.label_row, expected[i].label_row) << i;
        EXPECT_EQ(it.label_column, expected[i].label_column) << i;
        EXPECT_EQ(it.value_row, expected[i].value_row) << i;
        EXPECT_EQ(it.value_column, expected[i].value_column) << i;
    }
    // The first section spans rows 0 to 7, so its height is 8, and its width 30 is d's value
    // column 26 plus its length 4. The second section starts right after on row 8, and its one
    // line makes 9 content rows.
    EXPECT_EQ(w->sections[0].height, 8);
    EXPECT_EQ(w->sections[0].width, 30);
    EXPECT_EQ(w->sections[1].top_row, 8);
    EXPECT_EQ(w->content_rows, 9);
    // Layout writes the default display width back into the caller's descriptor, so a descriptor
    // used again keeps 8 rather than 0.
    EXPECT_EQ(a.display_width, 8) << "a display width of 0 becomes the length, in the descriptor";
}

TEST_F(FormLayout, WindowSizes) {
    struct Case {
        const char* what;
        WindowKind kind;
        const char* title;
        const char* text;      // null: no sections
        const char* button;    // null: no buttons
        int16_t top, left, height, width, client_rows, pages;
    };
    // The warning box is 45 wide and moved to column 32, so its right edge is 32 + 45 - 1 = 76.
    // The screen frame's 25 rows minus two frame lines leave 23 client rows.
    const Case cases[] = {
        {"shrinks to the content, at least 20 wide", WIN_DIALOG, nullptr, "short", nullptr, 3, 2, 3, 20, 1, 1},
        {"a title wider than the text", WIN_DIALOG, "A rather long title here", "x", nullptr, 3, 2, 3, 30, 1, 1},
        {"one button row", WIN_DIALOG, nullptr, "x", "A button label", 3, 2, 5, 22, 1, 1},
        {"no sections keep the kind's size (76 wide: moved to column 1)", WIN_DIALOG, "T", nullptr, "OK", 3, 1, 20, 76, 16, 0},
        {"a box reaching past column 76 moves left", WIN_WARNING, nullptr,
         "0123456789012345678901234567890123456789012", nullptr, 19, 32, 4, 45, 2, 1},
        {"the screen frame", WIN_SCREEN, "Frame", nullptr, nullptr, 0, 0, 25, 80, 23, 0},
    };
    for (const Case& c : cases) {
        // Each case starts a fresh 25-row screen, so every window gets handle 100 and depth one,
        // unaffected by the case before.
        start_screen(25);
        SectionDesc text{.text = c.text};
        ButtonDesc button{.label = c.button, .key = KEY_ENTER};
        int16_t h = form_create(c.kind, 0, c.title, c.text ? &text : nullptr, c.button ? &button : nullptr);
        ASSERT_EQ(h, 100) << c.what;
        const WindowRec* w = form_window(h);
        EXPECT_EQ(w->top, c.top) << c.what;
        EXPECT_EQ(w->left, c.left) << c.what;
        EXPECT_EQ(w->height, c.height) << c.what;
        EXPECT_EQ(w->width, c.width) << c.what;
        EXPECT_EQ(w->client_rows, c.client_rows) << c.what;
        EXPECT_EQ(w->pages, c.pages) << c.what;
        // Two rules hold for every kind: the right inner column is the last column inside the
        // frame, left + width - 2, and the first client row follows the top frame line and any
        // extra title lines.
        EXPECT_EQ(w->right_inner_column, w->left + w->width - 2) << c.what;
        EXPECT_EQ(w->first_client_row, w->top + w->title_extra_lines + 1) << c.what;
    }
}

TEST_F(FormLayout, ButtonRowLayoutAtAWidth) {
    ButtonDesc c{.label = "Cancel=ESC"};
    ButtonDesc none{.next = &c, .label = nullptr};
    ButtonDesc ok{.next = &none, .label = "OK=Enter"};
    struct Case {
        int16_t width, rows, last_width;
        bool fits;
    };
    // OK=Enter and Cancel=ESC fit one row of 26 at width 26 or more. At 25 they split into two
    // rows and the last row is 14 wide. At 13 even that row does not fit, so fits is false while
    // rows and last_width still report the split. The label-less button in the middle adds
    // nothing.
    const Case cases[] = {{40, 1, 26, true}, {26, 1, 26, true}, {25, 2, 14, true}, {13, 2, 14, false}};
    for (const Case& k : cases) {
        ButtonRowSize size = button_row_layout(&ok, k.width);
        EXPECT_EQ(size.rows, k.rows) << k.width;
        EXPECT_EQ(size.last_width, k.last_width) << k.width;
        EXPECT_EQ(size.fits, k.fits) << k.width;
    }
    // A chain whose only label is empty, or no chain at all, needs no button row.
    ButtonDesc empty{.label = ""};
    EXPECT_EQ(button_row_layout(&empty, 40).rows, 0);
    EXPECT_EQ(button_row_layout(nullptr, 40).rows, 0);
}

TEST_F(FormLayout, PaintersStayOnTheScreen) {
    // Boxes and text that reach past every edge: cells off the screen are not
    // written, and nothing runs on into the next row.
    fill_background('.', 0x17);
    // This double-line box starts above and left of the screen and is 90 wide, so most of its
    // frame and shadow fall off three edges at once.
    draw_window_box(frame_chars(2), -2, -3, 6, 90, 0x4F, 0x4F, true);
    draw_window_box(frame_chars(1), 22, 75, 6, 10, 0x4F, 0x4F, true);
    // Text from column 76 keeps only "a lo", and the hot-key text from column 77 only "rig" once
    // its ~ is dropped; neither continues at column 0 of the next row.
    draw_text_lines(76, 10, 0, "a long line that would run on", 3, 0x4F, 40, 0);
    draw_hotkey_text("~right edge", 11, 77, 0x4F, 0x8E, 20);
    draw_scroll_bar(0, 20, 79, 10, 0, 10, SCROLL_FORM, -1);
    EXPECT_TRUE(screen_text_is({"...a lo", "....rig"}, DumpRect{10, 73, 2, 7}));
    EXPECT_TRUE(screen_text_is({"..........."}, DumpRect{12, 0, 1, 11})) << "nothing ran on into row 12";
    // The single-line box at row 22, column 75 draws its top-left corner and frame up to column
    // 79, although it is 10 wide and 6 tall.
    EXPECT_TRUE(screen_text_is({"┌───"}, DumpRect{22, 75, 1, 4}));
    // Drawing out of bounds must leave the screen's row count unchanged.
    EXPECT_EQ(video_state().rows, 25);
}

}  // namespace
