// Selectable items and the skip to one.
#include "toolkit/forms/navigation.h"

bool item_selectable(const WindowRec& w, int16_t item) {
    if (item < 0 || item >= w.item_count) return false;
    const ItemRec& it = w.items[item];
    return (it.descriptor->flags & ITEM_FLAG_NO_FOCUS) == 0 && it.value_height > 0 && it.value_width > 0;
}

bool skip_to_selectable(WindowRec& w, int16_t step) {
    int i = w.current_item;
    while (!item_selectable(w, static_cast<int16_t>(i))) {
        int next = i + step;
        if (next < 0 || next >= w.item_count) return false;
        i = next;
    }
    w.current_item = static_cast<int16_t>(i);
    return true;
}
