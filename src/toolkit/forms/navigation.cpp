// Selectable items, the skip to one, rows of items, items in view, buttons.
#include "toolkit/forms/navigation.h"

#include <cstdlib>

#include "toolkit/forms/item_geometry.h"
#include "toolkit/terminal/input/keys.h"

bool item_selectable(const WindowRec& w, int16_t item) {
    // Out-of-range indexes give false, so callers may probe one step past either end.
    if (item < 0 || item >= w.item_count) return false;
    const ItemRec& it = w.items[item];
    return (it.descriptor->flags & ITEM_FLAG_NO_FOCUS) == 0 && it.value_height > 0 && it.value_width > 0;
}

bool skip_to_selectable(WindowRec& w, int16_t step) {
    int i = w.current_item;
    if (i < 0 || i >= w.item_count) return false;
    // Walks step by step until it reaches a selectable item. The current item is written only on
    // success. Example: current 3, step -1, items 3 and 2 not selectable, item 1 selectable:
    // current becomes 1.
    while (!item_selectable(w, static_cast<int16_t>(i))) {
        int next = i + step;
        if (next < 0 || next >= w.item_count) return false;
        i = next;
    }
    w.current_item = static_cast<int16_t>(i);
    return true;
}

int16_t item_on_previous_row(const WindowRec& w) {
    const int16_t cur = w.current_item;
    if (cur < 0 || cur >= w.item_count) return cur;
    const ItemRec* it = w.items;
    int i = cur;
    while (i >= 0 && it[i].value_row == it[cur].value_row) i--;
    if (i < 0) return cur;
    const int16_t column = it[cur].value_column;
    // Within that row, moves left while the item lies right of the column and its neighbour is
    // still at or right of it. Row columns 10, 30, 50: column 25 gives the item at 30, 35 gives
    // 50, 60 gives 50 and 5 gives 10.
    while (i > 0 && it[i].value_column > column && it[i - 1].value_column >= column &&
           it[i - 1].value_row == it[i].value_row)
        i--;
    return static_cast<int16_t>(i);
}

int16_t item_on_next_row(const WindowRec& w) {
    const int16_t cur = w.current_item;
    if (cur < 0 || cur >= w.item_count) return cur;
    const ItemRec* it = w.items;
    const int n = w.item_count;
    int i = cur;
    while (i < n && it[i].value_row == it[cur].value_row) i++;
    if (i >= n) return cur;
    const int16_t column = it[cur].value_column;
    // Moves right while the column is at or past both this item and the next one on the same row.
    // Row columns 10, 30, 50: column 35 gives 30, 5 gives 10 and 60 gives 50.
    while (i + 1 < n && column >= it[i].value_column && column >= it[i + 1].value_column &&
           it[i + 1].value_row == it[i].value_row)
        i++;
    return static_cast<int16_t>(i);
}

int16_t last_visible_selectable(const WindowRec& w) {
    if (w.item_count == 0) return w.current_item;
    int i = w.item_count - 1;
    // Stops at index 0 without testing it, so the result is checked again below.
    while (i > 0 && !(item_visible(w, static_cast<int16_t>(i)) && item_selectable(w, static_cast<int16_t>(i))))
        i--;
    auto found = static_cast<int16_t>(i);
    return item_visible(w, found) && item_selectable(w, found) ? found : w.current_item;
}

int16_t first_visible_selectable(const WindowRec& w) {
    if (w.item_count == 0) return w.current_item;
    int i = 0;
    // Tests only value_row against the scroll top, not full visibility, and stops on the last
    // index untested; the return checks both again.
    while (i < w.item_count - 1 &&
           !(w.items[i].value_row >= w.scroll_top && item_selectable(w, static_cast<int16_t>(i))))
        i++;
    auto found = static_cast<int16_t>(i);
    return item_visible(w, found) && item_selectable(w, found) ? found : w.current_item;
}

bool button_labelled(const WindowRec& w, int16_t button) {
    return button >= 0 && button < w.button_count && w.buttons[button].width > 0;
}

int16_t find_labelled_button(const WindowRec& w, int16_t from, int16_t step) {
    // A `from` outside the buttons returns -1 at once.
    for (int b = from; b >= 0 && b < w.button_count; b += step)
        if (button_labelled(w, static_cast<int16_t>(b))) return static_cast<int16_t>(b);
    return -1;
}

int16_t default_button(const WindowRec& w) {
    for (int16_t b = 0; b < w.button_count; ++b)
        if (w.buttons[b].descriptor->key == KEY_ENTER) return b;
    // Also 0 when button_count is 0.
    return 0;
}

int16_t nearest_button_on_row(const WindowRec& w, int16_t row, int16_t column) {
    int16_t best = -1;
    for (int16_t b = 0; b < w.button_count; ++b) {
        if (!button_labelled(w, b) || w.buttons[b].row != row) continue;
        // A strict less-than keeps the lower-numbered button on a tie. Example: buttons at columns
        // 10 and 30, column 20: the button at 10 wins.
        if (best < 0 || std::abs(w.buttons[b].column - column) < std::abs(w.buttons[best].column - column))
            best = b;
    }
    return best;
}
