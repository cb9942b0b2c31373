// Painting as pictures: every item type's value, a form taller than its
// window, a list cut at its top frame line, titles, shadows at the right edge,
// hot-key letters and the scroll-bar thumb.
#include <gtest/gtest.h>

#include <iterator>

#include "support/forms_fixture.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/hit_test.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_form.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/frame_chars.h"
#include "toolkit/terminal/screen/video_buffer.h"

namespace {

class FormPainting : public FormsTest {};

// A form with an item of every type, at row 3, column 2 of the screen.
struct EveryType {
    // Each field holds one item's value, and the picture in the first test shows how each is
    // drawn.
    char text[6] = "hello";
    char pass[7] = "secret";
    char keys[3] = {0x1E, 0x30, 0};   // scan codes of A and B
    int16_t i16 = -5;
    uint16_t u16 = 65535;
    uint32_t u32 = 4000000000u;
    uint16_t h16 = 0xbeef;
    uint32_t h32 = 0xdeadbeef;
    DateValue date{5, 1, 1993};
    TimeValue time{12, 30, 0};
    char box_size[3] = {2, 6, 0};   // text rows, text columns
    char box_text[14] = "one two three";
    // sel 1 selects the second list entry, cd, marked with ►; radio 0 selects the first.
    int16_t sel = 1;
    // Check flags are one byte per entry: 0 draws as [ ] and 0xFF as [X].
    uint8_t checks[2] = {0, 0xFF};
    int16_t radio = 0;
    int16_t row_sel = 1;
    uint8_t row_checks[2] = {0xFF, 0};
    // Items are placed by hand on form rows 0 to 3, 7 and 8, so the expected picture can be
    // written cell by cell. The lists and the text box on row 3 take four rows with their frames.
    ItemDesc items[16] = {
        {.type = ITEM_TEXT, .label_row = 0, .label = "T", .value_row_offset = 0, .value_column_offset = 2, .length = 8, .value = text},
        {.type = ITEM_CHARSET, .label_row = 0, .label_column = 12, .label = "P", .value_row_offset = 0, .value_column_offset = 2, .length = 8, .value = pass, .flags = 2},
        {.type = ITEM_KEYNAME, .label_row = 0, .label_column = 24, .label = "K", .value_row_offset = 0, .value_column_offset = 2, .length = 4, .value = keys},
        {.type = ITEM_INT, .label_row = 1, .value_row_offset = 0, .length = 6, .value = &i16},
        {.type = ITEM_UINT, .label_row = 1, .label_column = 7, .value_row_offset = 0, .length = 6, .value = &u16},
        {.type = ITEM_ULONG, .label_row = 1, .label_column = 14, .value_row_offset = 0, .length = 11, .value = &u32},
        {.type = ITEM_HEX, .label_row = 1, .label_column = 26, .value_row_offset = 0, .length = 5, .value = &h16},
        {.type = ITEM_HEXLONG, .label_row = 1, .label_column = 32, .value_row_offset = 0, .length = 9, .value = &h32},
        {.type = ITEM_DATE, .label_row = 2, .value_row_offset = 0, .value = &date, .data = "D.M.Y"},
        {.type = ITEM_TIME, .label_row = 2, .label_column = 12, .value_row_offset = 0, .value = &time},
        {.type = ITEM_TEXTBOX, .label_row = 3, .value_row_offset = 0, .value = box_text, .data = box_size},
        {.type = ITEM_LIST, .label_row = 3, .label_column = 10, .value_row_offset = 0, .display_width = 4, .length = 2, .value = &sel, .data = "ab\ncd"},
        {.type = ITEM_CHECKLIST, .label_row = 3, .label_column = 19, .value_row_offset = 0, .display_width = 4, .length = 2, .value = checks, .data = "ab\ncd"},
        {.type = ITEM_RADIOLIST, .label_row = 3, .label_column = 30, .value_row_offset = 0, .display_width = 4, .length = 2, .value = &radio, .data = "ab\ncd"},
        {.type = ITEM_RADIOROW, .label_row = 7, .value_row_offset = 0, .value = &row_sel, .data = "one\ntwo"},
        {.type = ITEM_CHECKROW, .label_row = 8, .value_row_offset = 0, .value = row_checks, .data = "yes\nno"},
    };
    SectionDesc sec{.items = &items[0]};

    // Linking the items in the constructor lets each one point at the next element of this
    // object's own array; the last item's next stays as initialized.
    EveryType() {
        for (size_t i = 0; i + 1 < std::size(items); ++i) items[i].next = &items[i + 1];
    }
};

TEST_F(FormPainting, EveryItemTypeShowsItsValue) {
    EveryType form;
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &form.sec, nullptr);
    ASSERT_GE(h, 100);
    ASSERT_EQ(form_show(h), 0);
    // The box starts at row 3, column 2 with no title line, so form row 0 is screen row 4. The
    // charset field shows one X per character of "secret", the hex values appear in lower case
    // without a prefix, and the date follows the D.M.Y order its data asks for.
    EXPECT_TRUE(screen_text_is({
        "╔═══════════════════════════════════════════╗",
        "║T hello     P XXXXXX    K AB               ║",
        "║-5     65535  4000000000  beef  deadbeef   ║",
        "║05.01.1993  12:30:00                       ║",
        "║┌───────┐ ┌──────┐ ┌────────┐ ┌────────┐   ║",
        "║│one    │ │ ab   │ │[ ]ab   │ │(•)ab   │   ║",
        "║│two    │ │►cd   │ │[X]cd   │ │( )cd   │   ║",
        "║└───────┘ └──────┘ └────────┘ └────────┘   ║",
        "║( )one  (•)two                             ║",
        "║[X]yes  [ ]no                              ║",
        "╚═══════════════════════════════════════════╝",
    }, DumpRect{3, 2, 11, 45}));
}

TEST_F(FormPainting, EveryCellAnItemPaintsHitsThatItem) {
    // Each value is painted alone on a marked background: every cell it
    // changed must hit that item, and every cell that hits it must have been
    // painted, at several scroll tops. Option rows are
    // the exception to the second rule: their area also counts a column per
    // option and one more, which the row leaves as it is.
    EveryType form;
    // The tall section makes the form taller than its window, so pages exceeds 1 and scroll tops 1
    // and 4 can be reached.
    static const char tall[] = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20";
    SectionDesc more{.text = tall};
    form.sec.next = &more;
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &form.sec, nullptr);
    ASSERT_EQ(form_show(h), 0);
    WindowRec* w = form_window(h);
    ASSERT_GT(w->pages, 1);
    // Every cell is filled with one marker cell before each draw, so any cell the painter writes
    // differs from it afterwards.
    const ScreenCell marker = make_cell(0x01, 0x01);
    for (int16_t top : {0, 1, 4}) {   // 4 cuts the lists' and the text box's top line
        w->scroll_top = top;
        for (int16_t i = 0; i < w->item_count; ++i) {
            const ItemRec& it = w->items[i];
            bool option_row = it.descriptor->type == ITEM_RADIOROW || it.descriptor->type == ITEM_CHECKROW;
            // row is the item's screen row at this scroll top, and skip counts its rows above the
            // first client row, which are left out. If the first client row is 4, a value on form
            // row 3 at scroll top 4 lands on row 3, so skip is 1 and drawing starts on row 4 with
            // one row fewer.
            int row = w->first_client_row + it.value_row - top;
            int skip = row < w->first_client_row ? w->first_client_row - row : 0;
            for (int cell = 0; cell < video_cell_count(); ++cell) video_store(cell, marker);
            draw_item_value(h, i, static_cast<int16_t>(skip), static_cast<int16_t>(row + skip),
                            static_cast<int16_t>(it.value_height - skip), 0x4F);
            int painted = 0;
            for (int r = 0; r < video_state().rows; ++r) {
                for (int c = 0; c < 80; ++c) {
                    bool changed = video_load(r * 80 + c) != marker;
                    RunResult at{.code = EV_LEFT_DOWN, .held = HELD_DOWN, .column = static_cast<int16_t>(c),
                                 .row = static_cast<int16_t>(r)};
                    // hit_index is reset before each hit test, so an index left by an earlier test
                    // cannot make a miss look like a hit on item i.
                    g_forms.hit_index = -1;
                    bool hits = hit_test(h, &at) == HIT_ITEM && g_forms.hit_index == i;
                    // For option rows a cell that hits but was not painted is allowed, so only
                    // painted cells are compared there.
                    if (changed || !option_row) {
                        EXPECT_EQ(changed, hits) << "item " << i << " (type " << it.descriptor->type
                                                 << "), scroll top " << top << ", cell " << r << "," << c;
                    }
                    painted += changed;
                }
            }
            // An item whose rows all lie above the first client row paints nothing. Any other must
            // paint at least one cell, so a painter that drew nothing cannot pass the cell
            // comparison.
            if (row + it.value_height > w->first_client_row) {
                EXPECT_GT(painted, 0) << "item " << i;
            } else {
                EXPECT_EQ(painted, 0) << "item " << i << " is scrolled off";
            }
        }
    }
}

TEST_F(FormPainting, FormTallerThanItsWindowScrollsWithAThreeLineTitle) {
    // The dotted background makes untouched cells and the shadow's colour visible in the picture.
    fill_background('.', 0x17);
    static const char lines[] =
        "l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\nl11\nl12\nl13\nl14\nl15\nl16\nl17\nl18\n"
        "l19\nl20\nl21\nl22\nl23\nl24\nl25";
    SectionDesc text{.text = lines};
    // The title's second and third lines are drawn inside the frame and come out of the client
    // area. 20 rows minus two frame lines and two title lines leave 16, and 26 text lines need two
    // pages.
    int16_t h = form_create(WIN_DIALOG, 0, "Tall\nsecond line\nthird line", &text, nullptr);
    ASSERT_EQ(form_show(h), 0);
    const WindowRec* w = form_window(h);
    EXPECT_EQ(w->height, 20) << "keeps the kind's height";
    EXPECT_EQ(w->client_rows, 16);
    EXPECT_EQ(w->pages, 2);
    // u = the up arrow, thumb and track, and the down arrow in bright white.
    const std::string row = "aaaaaaaaaaaaaaaaaaua..";
    // The scroll bar fills the window's next-to-last column beside the 16 client rows. The shadow
    // is two columns wide and one row deep, shifted two columns right, so the top row casts none.
    EXPECT_TRUE(screen_picture_is(window_rect(h), {
        {"╔══════ Tall ══════╗..", "aaaaaaaaaaaaaaaaaaaa.."},
        {"║second line       ║..", "aaaaaaaaaaaaaaaaaaaass"},
        {"║third line        ║..", "aaaaaaaaaaaaaaaaaaaass"},
        {"║l0               ↑║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l1               ░║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l2               ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l3               ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l4               ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l5               ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l6               ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l7               ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l8               ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l9               ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l10              ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l11              ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l12              ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l13              ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l14              ▓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"║l15              ↓║..", "aaaaaaaaaaaaaaaaaauass"},
        {"╚══════════════════╝..", "aaaaaaaaaaaaaaaaaaaass"},
        {"......................", "..ssssssssssssssssssss"},
    }, {{0xB9, 'a'}, {0x0F, 'u'}, {0x07, 's'}, {0x17, '.'}}));
}

TEST_F(FormPainting, OneLineTitleAddsNoRows) {
    SectionDesc text{.text = "x"};
    int16_t h = form_create(WIN_DIALOG, 0, "Only", &text, nullptr);
    ASSERT_EQ(form_show(h), 0);
    // A single title line is drawn in the top frame, so the box is three rows tall just as without
    // a title.
    EXPECT_TRUE(screen_text_is({"╔══════ Only ══════╗", "║x                 ║", "╚══════════════════╝"},
                               DumpRect{3, 2, 3, 20}));
}

TEST_F(FormPainting, ListCutAtItsTopFrameLineShowsTheRightEntriesAndScrollBar) {
    static const char entries[] = "~alpha\nbeta\ngamma\ndelta\nepsilon\nzeta";
    int16_t selected = 2;
    ItemDesc list{.type = ITEM_LIST, .label_row = 0, .value_row_offset = 0, .display_width = 8,
                  .length = 4, .value = &selected, .data = entries};
    SectionDesc first{.items = &list};
    // This second section makes the form tall enough to scroll, so the list's top lines can be
    // scrolled off.
    SectionDesc second{.text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18"};
    first.next = &second;
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &first, nullptr);
    ASSERT_EQ(form_show(h), 0);
    // a = list (value in the current section), k = the hot-key letter, u = scroll bar.
    const std::map<uint8_t, char> legend = {{0xB9, '.'}, {0xB8, 'a'}, {0xBC, 'k'}, {0x0F, 'u'}};
    EXPECT_TRUE(screen_picture_is(DumpRect{4, 3, 0, 13}, {
        {"┌──────────┐ ", "aaaaaaaaaaaa."},
        {"│ alpha    ↑ ", "aakaaaaaaaau."},
        {"│ beta     ░ ", "aaaaaaaaaaau."},
        {"│►gamma    ▓ ", "aaaaaaaaaaau."},
        {"│ delta    ↓ ", "aaaaaaaaaaau."},
        {"└──────────┘ ", "aaaaaaaaaaaa."},
        {"1            ", "............."},
    }, legend));

    // Two rows scrolled off: the top frame line and the first entry line.
    form_window(h)->scroll_top = 2;
    // With scroll top 2 the window is painted again: the list now starts with beta on row 4, and
    // the scroll bar cells and bottom frame stay level with the entries they belong to.
    draw_window(h, -1);
    EXPECT_TRUE(screen_picture_is(DumpRect{4, 3, 0, 13}, {
        {"│ beta     ░ ", "aaaaaaaaaaau."},
        {"│►gamma    ▓ ", "aaaaaaaaaaau."},
        {"│ delta    ↓ ", "aaaaaaaaaaau."},
        {"└──────────┘ ", "aaaaaaaaaaaa."},
        {"1            ", "............."},
    }, legend));
}

TEST_F(FormPainting, ShadowIsCutAtTheRightEdgeOfTheScreen) {
    struct Case {
        int16_t left;   // box of width 6 on rows 2..4
        const char* attrs;
    };
    // f = frame, s = shadow, . = untouched background; columns 72..79.
    const Case cases[] = {
        {72, "ffffffss"},   // right edge 77: full 2-column shadow
        {73, ".ffffffs"},   // right edge 78: cut to 1 column
        {74, "..ffffff"},   // right edge 79: none
    };
    for (const Case& c : cases) {
        fill_background(' ', 0x17);
        // Each box is 6 wide on rows 2 to 4 and casts a shadow; only columns 72 to 79 are checked.
        draw_window_box(frame_chars(2), 2, c.left, 3, 6, 0x4F, 0x4F, true);
        std::string frame(c.attrs);
        std::string top = frame;
        // The box's top row has no shadow beside it, so its expected shadow cells are untouched
        // background.
        for (char& ch : top) if (ch == 's') ch = '.';
        std::string bottom(8, '.');
        // The bottom shadow row runs from left + 2 to left + 7, cut at column 79: for left 74 that
        // is columns 76 to 79.
        for (int col = c.left + 2; col < 80 && col < c.left + 6 + 2; ++col) bottom[col - 72] = 's';
        EXPECT_TRUE(screen_attrs_are({top, frame, frame, bottom}, {{0x4F, 'f'}, {0x07, 's'}, {0x17, '.'}},
                                     DumpRect{2, 72, 4, 8}))
            << "left " << c.left;
    }
}

TEST_F(FormPainting, HotKeyLetterTakesTheHotKeyForegroundOnTheTextBackground) {
    // The ~ is dropped and marks x as the hot-key letter. The width of 6 pads "exit" with two
    // cells in the text colour, and the seventh cell is left untouched.
    draw_hotkey_text("e~xit", 1, 0, 0x70, 0x8C, 6);
    EXPECT_TRUE(screen_picture_is(DumpRect{1, 0, 0, 7}, {{"exit   ", "tktttt."}},
                                  {{0x70, 't'}, {0xFC, 'k'}, {0x07, '.'}}));
}

TEST_F(FormPainting, ScrollBarThumbPositions) {
    struct Case {
        int16_t position, total, length, cell;
    };
    // A bar of length 10 has 8 track cells, 0 to 7. With 30 rows shown 10 at a time the scroll
    // range is 0 to 20, so 20 maps to cell 7 and 19 only to cell 6.
    const Case cases[] = {
        {0, 10, 3, 0},    // a bar of length 3 has only one track cell
        {7, 10, 3, 0},
        {0, 30, 10, 0},
        {1, 30, 10, 1},   // rounded up: any scroll moves the thumb off the first cell
        {19, 30, 10, 6},  // one row before the end: not yet the last cell
        {20, 30, 10, 7},  // scrolled to the end: the last track cell
    };
    for (const Case& c : cases)
        EXPECT_EQ(scroll_thumb_cell(c.position, c.total, c.length), c.cell)
            << c.position << " of " << c.total << " in " << c.length;
}

}  // namespace
