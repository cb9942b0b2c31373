// The item handlers' test fixture.
#include "items_fixture.h"

#include "support/input_script.h"

#include "toolkit/forms/focus_move.h"
#include "toolkit/forms/item_table.h"
#include "toolkit/forms/live_clock.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/display/mouse_setup.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/screen/cursor.h"

// The handle and section are cleared only after the new screen is up, so the next show() fills a
// blank section record and no handle from an earlier form stays in the fixture.
void ItemsTest::restart(int rows) {
    start_screen(rows);
    handle = 0;
    section = SectionDesc{};
    mouse_setup(0);
    next_event_set_live_clock_hook(forms_live_clock_hook);
}

// Items are chained in the order given, and any next and prev links they carried are overwritten.
// section.items ends up on the first item; an empty list leaves it as it was.
int16_t ItemsTest::show(std::initializer_list<ItemDesc*> items, int16_t options) {
    ItemDesc* previous = nullptr;
    // Items that name no place of their own go each on the next free row.
    for (ItemDesc* item : items) {
        // Both fields at zero is read as no place given, and -1 in each hands the item the next
        // free row. An item with label_row 2 keeps its row.
        if (item->label_row == 0 && item->value_row_offset == 0) {
            item->label_row = -1;
            item->value_row_offset = -1;
        }
        item->next = nullptr;
        item->prev = previous;
        if (previous != nullptr) previous->next = item;
        else section.items = item;
        previous = item;
    }
    // A dialog with no title and no buttons. A form that was created is expected to have a handle
    // of 100 or more.
    handle = form_create(WIN_DIALOG, options, nullptr, &section, nullptr);
    EXPECT_GE(handle, 100);
    EXPECT_EQ(form_show(handle), 0);
    return handle;
}

void ItemsTest::focus(int16_t i) {
    WindowRec* w = form_window(handle);
    // focus_move runs only when the focus really changes or no focus bar is recorded yet.
    // Refocusing the item that already holds the bar only rewrites the record below.
    if (w->current_item != i || w->focus.item == nullptr) focus_move(handle, w->current_item, i);
    w->current_item = i;
    w->current_section = w->items[i].section;
    w->state = STATE_ITEM_FOCUS;
}

RunResult ItemsTest::run() {
    // The result is zero-initialised, so any field the handler leaves alone reads as zero.
    RunResult result{};
    cursor_hide();
    item_dispatch(handle, &result);
    return result;
}

void ItemsTest::keys(std::initializer_list<uint16_t> codes) { push_keys(codes); }
void ItemsTest::type(const char* text) { push_text(text); }
void ItemsTest::press(int row, int column) { push_mouse_at(MOUSE_LEFT_DOWN, row, column); }
void ItemsTest::release(int row, int column) { push_mouse_at(MOUSE_LEFT_UP, row, column); }
void ItemsTest::drag(int row, int column) { push_mouse_at(MOUSE_MOVED, row, column); }

void ItemsTest::then(std::function<void()> step) { headless_on_idle(std::move(step)); }

ScreenRect ItemsTest::place(int16_t i) const { return item_value_rect(*form_window(handle), i); }

std::string ItemsTest::screen_row(int row, int column, int width) {
    // A one-row dump gives one string, and that string is the row.
    return screen_dump_text(DumpRect{row, column, 1, width})[0];
}

std::string ItemsTest::value_text(int16_t i, int row) const {
    ScreenRect r = place(i);
    // row counts from the top of the item's value area. With the area at screen row 5, row 2 reads
    // screen row 7.
    return screen_row(r.row + row, r.column, r.width);
}

std::string ItemsTest::value_colours(int16_t i, int row) const {
    ScreenRect r = place(i);
    const ItemRec& it = rec(i);
    // When two attributes are equal, the map keeps the one listed first. So 'v' wins over '.', and
    // '.' wins over '#'.
    std::map<uint8_t, char> legend{{it.value_attribute, 'v'}, {it.current_value_attribute, '.'},
                                   {it.focus_attribute, '#'}};
    return screen_dump_attrs(legend, DumpRect{r.row + row, r.column, 1, r.width})[0];
}

std::vector<ScreenCell> ItemsTest::screen_cells() {
    std::vector<ScreenCell> cells(video_cell_count());
    for (int i = 0; i < video_cell_count(); ++i) cells[i] = video_load(i);
    return cells;
}

std::pair<int, int> ItemsTest::cursor() {
    uint16_t at = cursor_get_position();
    // The position packs the row into the high byte and the column into the low byte, so 0x0510
    // gives (5, 16).
    return {at >> 8, at & 0xFF};
}

int ItemsTest::beeps() { return headless_beeps(); }

void ItemsWithToolkit::SetUp() {
    ItemsTest::SetUp();
    // The toolkit is started after the base set-up, so it runs on the fresh 25-row screen. It is
    // shut down in TearDown before the base tears that screen down.
    ASSERT_EQ(toolkit_startup(0), 0);
}

void ItemsWithToolkit::TearDown() {
    toolkit_shutdown();
    ItemsTest::TearDown();
}
