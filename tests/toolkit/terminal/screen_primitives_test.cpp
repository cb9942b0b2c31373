// The cell primitives on both paths: every case runs once on the direct path and
// once through the video BIOS (/b), and both must leave the same cells behind.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/allocation_failure.h"
#include "support/screen_dump.h"
#include "toolkit/terminal/input/mouse_state.h"
#include "toolkit/terminal/platform/counters.h"
#include "toolkit/terminal/screen/video_state.h"
#include "toolkit/terminal/memory/memory.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_output.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/screen/video_buffer_bios.h"

namespace {

// A parameter of true runs every test with SCREEN_OPT_BIOS_OUTPUT set, and false runs it on the
// direct path. Each test starts from a reset state on a headless 25-row screen.
class ScreenPrimitives : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        screen_state_reset();
        ASSERT_EQ(screen_init_headless(25, GetParam() ? SCREEN_OPT_BIOS_OUTPUT : 0), 0);
        // A cursor somewhere else, to see that no primitive moves it.
        vbios_set_cursor_position(0, 20, 33);
    }
};

// Maps attribute bytes to the letters used in the expected attribute maps. Untouched cells carry
// 0x07 and show as '.'.
const std::map<uint8_t, char> LEGEND = {{0x07, '.'}, {0x1F, 'a'}, {0x4E, 'b'}, {0x70, 'c'}};

// One row of an expected picture: its text and its attribute map.
using PictureRow = std::pair<std::string, std::string>;

// The rect's four numbers are first row, first column, row count and column count, as the sizes of
// the pictures show.
struct DrawCheck {
    DumpRect rect;
    std::vector<PictureRow> rows;
};

struct DrawCase {
    const char* name;
    std::function<void()> draw;
    std::vector<DrawCheck> checks;
};

// Rows 0 to 3 are each filled with their own digit in 0x1F across six columns, so the scroll cases
// can show which row moved where.
void put_rows_1234() {
    screen_put_text("111111", 6, 0, 0, 0x1F);
    screen_put_text("222222", 6, 1, 0, 0x1F);
    screen_put_text("333333", 6, 2, 0, 0x1F);
    screen_put_text("444444", 6, 3, 0, 0x1F);
}

// A case may check several rectangles. This lets a run that wraps from column 79 into the next row
// be checked on both rows.
const DrawCase DRAW_CASES[] = {
    {"put_text writes count characters in one attribute",
     [] { screen_put_text("Hello, world", 5, 1, 2, 0x1F); },
     {{{0, 0, 3, 10},
       {{"          ", ".........."},
        {"  Hello   ", "..aaaaa..."},
        {"          ", ".........."}}}}},
    {"put_text runs on into the next row past column 79",
     [] { screen_put_text("ABCDEF", 6, 1, 77, 0x4E); },
     {{{1, 74, 1, 6}, {{"   ABC", "...bbb"}}},
      {{2, 0, 1, 6}, {{"DEF   ", "bbb..."}}}}},
    {"fill repeats one character and continues on the next row",
     [] { screen_fill(0xC4, 0x70, 7, 3, 76); },
     {{{3, 74, 1, 6}, {{"  ────", "..cccc"}}},
      {{4, 0, 1, 6}, {{"───   ", "ccc..."}}}}},
    {"a count of 0 writes nothing",
     [] {
         // Every primitive gets a count of 0 here; the blank picture shows none of them wrote
         // anything.
         screen_put_text("XYZ", 0, 0, 0, 0x1F);
         screen_fill('#', 0x1F, 0, 0, 0);
         screen_set_attr(0x1F, 0, 0, 0);
     },
     {{{0, 0, 1, 4}, {{"    ", "...."}}}}},
    {"set_attr changes attributes and keeps the characters",
     [] {
         screen_put_text("abcdef", 6, 2, 0, 0x1F);
         // Three cells from row 2, column 2 take 0x4E, which recolours columns 2 to 4 while their
         // letters stay.
         screen_set_attr(0x4E, 3, 2, 2);
     },
     {{{2, 0, 1, 7}, {{"abcdef ", "aabbba."}}}}},
    {"fill_rows fills a rectangle, set_attr_rows recolours part of it",
     [] {
         // The '#' block covers rows 1 to 3 and columns 1 to 4, so the fourth argument is the
         // width and the fifth the height. The recolour then covers rows 2 to 3 and columns 2 to
         // 3.
         screen_fill_rows('#', 1, 1, 4, 3, 0x1F);
         screen_set_attr_rows(0x4E, 2, 2, 2, 2);
     },
     {{{0, 0, 5, 6},
       {{"      ", "......"},
        {" #### ", ".aaaa."},
        {" #### ", ".abba."},
        {" #### ", ".abba."},
        {"      ", "......"}}}}},
    {"a rectangle of height or width 0 changes nothing",
     [] {
         // The first call has width 0 and the second has height 0.
         screen_fill_rows('#', 1, 1, 0, 3, 0x1F);
         screen_fill_rows('#', 1, 1, 4, 0, 0x1F);
         screen_set_attr_rows(0x1F, 1, 1, 0, 3);
     },
     {{{0, 0, 3, 6},
       {{"      ", "......"},
        {"      ", "......"},
        {"      ", "......"}}}}},
    {"rows_up moves the rows of the rectangle up and blanks its bottom row",
     [] {
         put_rows_1234();
         // The rectangle spans rows 1 to 3 and columns 1 to 4. Row 2's digits move into row 1 and
         // row 3's into row 2. Row 3 is blanked in 0x4E, and row 0 and columns 0 and 5 stay as
         // they were.
         screen_rows_up(1, 1, 3, 4, 0x4E);
     },
     {{{0, 0, 4, 6},
       {{"111111", "aaaaaa"},
        {"233332", "aaaaaa"},
        {"344443", "aaaaaa"},
        {"4    4", "abbbba"}}}}},
    {"rows_down moves the rows of the rectangle down and blanks its top row",
     [] {
         put_rows_1234();
         // Same rectangle as above, but rows 1 and 2 move down a row and row 1 is blanked.
         screen_rows_down(1, 1, 3, 4, 0x4E);
     },
     {{{0, 0, 4, 6},
       {{"111111", "aaaaaa"},
        {"2    2", "abbbba"},
        {"322223", "aaaaaa"},
        {"433334", "aaaaaa"}}}}},
    {"rows_up of one row only blanks it",
     [] {
         screen_put_text("ABCD", 4, 0, 0, 0x1F);
         // With one row there is nothing to move up, so columns 1 and 2 of row 0 are just blanked
         // in 0x07.
         screen_rows_up(0, 1, 1, 2, 0x07);
     },
     {{{0, 0, 1, 4}, {{"A  D", "a..a"}}}}},
    {"write_rect puts a buffer back row after row",
     [] {
         const ScreenCell cells[] = {make_cell('a', 0x1F), make_cell('b', 0x1F),
                                     make_cell('c', 0x4E), make_cell('d', 0x4E),
                                     make_cell('e', 0x70), make_cell('f', 0x70)};
         // Three rows of two cells land at rows 1 to 3, columns 78 and 79. The check starts one
         // column earlier and runs one row further to show nothing spills past them.
         screen_write_rect(cells, 1, 78, 3, 2);
     },
     {{{1, 77, 4, 3},
       {{" ab", ".aa"},
        {" cd", ".bb"},
        {" ef", ".cc"},
        {"   ", "..."}}}}},
    {"cells past the last row are dropped",
     [] {
         // 200 cells from row 24, the last row, fill only its 80 columns. The writes at row 25 and
         // row -1 show up in neither row 23 nor row 24.
         screen_fill('X', 0x1F, 200, 24, 0);
         screen_put_text("ZZ", 2, 25, 0, 0x1F);
         screen_fill('Y', 0x1F, 5, -1, 0);
     },
     {{{23, 0, 2, 3},
       {{"   ", "..."},
        {"XXX", "aaa"}}}}},
};

// Each case re-initialises the screen and puts the cursor back at 20,33 before drawing, so the
// cases don't see each other's cells. After the draw the cursor must still be there.
TEST_P(ScreenPrimitives, DrawCases) {
    for (const DrawCase& c : DRAW_CASES) {
        SCOPED_TRACE(c.name);
        // The result is not checked because SetUp already showed this set-up succeeds.
        screen_init_headless(25, GetParam() ? SCREEN_OPT_BIOS_OUTPUT : 0);
        vbios_set_cursor_position(0, 20, 33);
        c.draw();
        for (const DrawCheck& check : c.checks) {
            std::vector<std::string> text;
            std::vector<std::string> attrs;
            for (const PictureRow& row : check.rows) {
                text.push_back(row.first);
                attrs.push_back(row.second);
            }
            EXPECT_TRUE(screen_text_is(text, check.rect));
            EXPECT_TRUE(screen_attrs_are(attrs, LEGEND, check.rect));
        }
        CursorState cursor = vbios_get_cursor(0);
        EXPECT_EQ(cursor.row, 20);
        EXPECT_EQ(cursor.column, 33);
    }
}

// The count decides how much is written: the zero byte becomes a cell with character 0 and the
// same attribute.
TEST_P(ScreenPrimitives, PutTextDoesNotStopAtAZeroByte) {
    screen_put_text("A\0B", 3, 0, 0, 0x1F);
    EXPECT_EQ(video_load(0), make_cell('A', 0x1F));
    EXPECT_EQ(video_load(1), make_cell(0, 0x1F));
    EXPECT_EQ(video_load(2), make_cell('B', 0x1F));
}

// The read covers rows 4 to 5 and columns 11 to 12, which gives "BC" then "EF", packed row after
// row. The last two cells of both arrays stay zero, so the memcmp also shows nothing was written
// past four cells.
TEST_P(ScreenPrimitives, ReadRectCopiesRowsCharacterFirst) {
    screen_put_text("ABC", 3, 4, 10, 0x1F);
    screen_put_text("DEF", 3, 5, 10, 0x4E);
    ScreenCell buffer[6] = {};
    screen_read_rect(4, 11, 2, 2, buffer);
    const ScreenCell expected[6] = {make_cell('B', 0x1F), make_cell('C', 0x1F),
                                    make_cell('E', 0x4E), make_cell('F', 0x4E)};
    EXPECT_EQ(0, std::memcmp(buffer, expected, sizeof buffer));
    // Two bytes a cell, the character byte first.
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 0x1F);
}

// The saved 4-by-20 area at row 5, column 8 covers part of the text on row 6. After painting over
// it and writing it back, the text and attribute dumps of the whole screen must match the dumps
// taken before.
TEST_P(ScreenPrimitives, SaveRectAndWriteRectRestoreTheBackground) {
    screen_fill_rows('.', 0, 0, 80, 25, 0x1F);
    screen_put_text("under the window", 16, 6, 10, 0x4E);
    std::vector<std::string> before = screen_dump_text();
    std::vector<std::string> attrs_before = screen_dump_attr_hex();

    ScreenCell* saved = screen_save_rect(5, 8, 4, 20);
    ASSERT_NE(saved, nullptr);
    screen_fill_rows(0xB1, 5, 8, 20, 4, 0x70);
    screen_write_rect(saved, 5, 8, 4, 20);
    // The saved block is released with mem_free, so it belongs to the same allocator that
    // mem_live_blocks counts.
    mem_free(saved);

    EXPECT_EQ(screen_dump_text(), before);
    EXPECT_EQ(screen_dump_attr_hex(), attrs_before);
}

// mem_reset runs at the start and at the end, so the injected failures touch no other test. A live
// block count of 0 shows a failed save keeps nothing allocated.
TEST_P(ScreenPrimitives, SaveRectReturnsNullWhenTheAllocationFails) {
    mem_reset();
    // 64 KB and more is refused by mem_alloc: 200 x 200 cells x 2 bytes.
    EXPECT_EQ(screen_save_rect(0, 0, 200, 200), nullptr);
    // Memory is short.
    fail_allocations_from(1);
    EXPECT_EQ(screen_save_rect(0, 0, 2, 2), nullptr);
    EXPECT_EQ(mem_live_blocks(), 0u);
    mem_reset();
}

// The offset is (row * 80 + column) * 2. For example 24,79 gives (1920 + 79) * 2 = 3998. Row 49
// gives 7998 even after a 25-row set-up, so the result does not depend on the current row count.
TEST_P(ScreenPrimitives, CellOffset) {
    struct Case {
        int row, column;
        uint16_t offset;
    };
    for (Case c : {Case{0, 0, 0}, Case{0, 79, 158}, Case{1, 0, 160}, Case{24, 79, 3998},
                   Case{49, 79, 7998}}) {
        EXPECT_EQ(cell_offset(c.row, c.column), c.offset) << c.row << "," << c.column;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ScreenPrimitives, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // These names become the suffixes that tell the two runs of each test
                             // apart.
                             return info.param ? "BiosOutput" : "Direct";
                         });

// The BIOS path really goes through the BIOS, a character at a time; the
// direct path never calls it. Either way each primitive hides the mouse pointer
// around its work and shows it again.
TEST(ScreenPaths, BiosCallsAndPointerHidingPerPrimitive) {
    struct Case {
        const char* name;
        std::function<void()> draw;
        uint32_t bios_calls;    // character reads and writes under /b
        uint32_t pointer_hides; // hide/show pairs
    };
    const ScreenCell cells[6] = {};
    ScreenCell buffer[6];
    // Set_attr on 4 cells reads and writes each one, giving 8 BIOS calls. Fill_rows over 3 rows
    // makes one fill and one pointer hide per row. Rows_up hides the pointer once for its block
    // copies and once for its fill.
    const Case cases[] = {
        {"put_text: one write per character", [] { screen_put_text("Hello", 5, 0, 0, 7); }, 5, 1},
        {"fill: one write with a count", [] { screen_fill('x', 7, 100, 0, 0); }, 1, 1},
        {"set_attr: read and write per cell", [] { screen_set_attr(0x1F, 4, 0, 0); }, 8, 1},
        {"fill_rows: a fill per row", [] { screen_fill_rows('x', 0, 0, 5, 3, 7); }, 3, 3},
        {"read_rect: one read per cell", [&buffer] { screen_read_rect(0, 0, 2, 3, buffer); }, 6, 1},
        {"write_rect: one write per cell", [&cells] { screen_write_rect(cells, 0, 0, 2, 3); }, 6, 1},
        {"rows_up: block copies, one fill", [] { screen_rows_up(0, 0, 4, 10, 7); }, 1, 2},
        {"a count of 0: nothing at all", [] { screen_fill('x', 7, 0, 0, 0); }, 0, 0},
    };
    for (const Case& c : cases) {
        for (bool bios : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (bios ? " (BIOS output)" : " (direct)"));
            // Everything is reset on each pass, and the pointer level starts at 0, so both counts
            // start over for the next path.
            screen_state_reset();
            screen_init_headless(25, bios ? SCREEN_OPT_BIOS_OUTPUT : 0);
            mouse_reset();
            g_mouse.pointer_level = 0;
            // The BIOS count is measured from just before the draw, so calls made during the
            // set-up don't count.
            const uint32_t cells_before = terminal_counters().bios_cell_calls;
            c.draw();
            EXPECT_EQ(terminal_counters().bios_cell_calls - cells_before, bios ? c.bios_calls : 0u);
            // Each hide/show pair costs two mouse driver calls. A level back at 0 shows that every
            // hide was matched by a show.
            EXPECT_EQ(terminal_counters().mouse_driver_calls, 2 * c.pointer_hides);
            EXPECT_EQ(g_mouse.pointer_level, 0);
        }
    }
}

}  // namespace
