// Painting and removing the focus bar.
#include "toolkit/forms/focus_mark.h"

#include <algorithm>

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/paint_clip.h"

namespace {

// Lists with one selection keep the cells under their bar.
bool keeps_cells(const FocusMark& mark) {
    // A mark without an item keeps no cells and is handled like any item other than a list.
    return mark.item != nullptr && (mark.item->type == ITEM_LIST || mark.item->type == ITEM_RADIOLIST);
}

// Reads and writes of saved_cells never go past FOCUS_SAVED_CELLS cells, and a negative width
// saves none.
int16_t saved_width(const FocusMark& mark) {
    return static_cast<int16_t>(std::clamp<int>(mark.width, 0, FOCUS_SAVED_CELLS));
}

}  // namespace

void focus_paint(int16_t window) {
    WindowRec* w = form_window(window);
    if (w == nullptr || w->item_count == 0) return;
    FocusMark& mark = w->focus;
    // The cells are saved before their attribute changes, so the saved copy holds the list's own
    // colours.
    if (keeps_cells(mark)) clip_read_rect(mark.row, mark.column, 1, saved_width(mark), mark.saved_cells);
    clip_set_attr_rows(w->items[w->current_item].focus_attribute, mark.row, mark.column, mark.width,
                       mark.rows);
}

// Unlike focus_paint, there is no check on the item count: the mark alone decides what is put
// back.
void focus_remove(int16_t window) {
    WindowRec* w = form_window(window);
    if (w == nullptr) return;
    FocusMark& mark = w->focus;
    if (keeps_cells(mark)) clip_write_rect(mark.saved_cells, mark.row, mark.column, 1, saved_width(mark));
    else clip_set_attr_rows(mark.attribute, mark.row, mark.column, mark.width, mark.rows);
}
