// The screen place of an item's value area.
#include "toolkit/forms/item_geometry.h"

// The row is shifted by the window's scroll, the column is not. For example, first client row 3,
// value row 10 and scroll top 8 give screen row 5.
ScreenRect item_value_rect(const WindowRec& w, int16_t item) {
    const ItemRec& it = w.items[item];
    return {static_cast<int16_t>(w.first_client_row + it.value_row - w.scroll_top),
            static_cast<int16_t>(w.left + it.value_column + 1), it.value_height, it.value_width};
}

bool item_visible(const WindowRec& w, int16_t item) {
    // An item index outside the window's items is never visible.
    if (item < 0 || item >= w.item_count) return false;
    const ItemRec& it = w.items[item];
    return it.value_height > 0 && it.value_width > 0 && w.scroll_top <= it.value_row &&
           it.value_row + it.value_height <= w.scroll_top + w.client_rows;
}
