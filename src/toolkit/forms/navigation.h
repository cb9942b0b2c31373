#pragma once
// Where the focus goes over the form's item array and its button row: which
// items can take the focus, the skip to the next one that can, the item on the
// row above or below, the first and last item in view, and the buttons with a
// label. Pure: nothing here draws or moves the focus.
#include <cstdint>

#include "toolkit/forms/window_rec.h"

// Flag 200h clear and a value area of some size.
bool item_selectable(const WindowRec& w, int16_t item);

// From the current item, steps by `step` (+1 forward, -1 backward) while the
// item is not selectable, stopping at the last item (item 0). True and the
// current item moved when one is found; false and the current item unchanged
// otherwise.
bool skip_to_selectable(WindowRec& w, int16_t step);

// The item on the row above the current item's value row: the one nearest to
// the current item's value column from the right. The current item when no
// item lies on an earlier row.
int16_t item_on_previous_row(const WindowRec& w);
// The same on the row below.
int16_t item_on_next_row(const WindowRec& w);

// The last item, counted from the end, that is in view and selectable; the
// current item when none is.
int16_t last_visible_selectable(const WindowRec& w);
// The first item from the start whose value row is at or below the scroll top
// and that is selectable, when it is in view; the current item otherwise.
int16_t first_visible_selectable(const WindowRec& w);

// A button with a label (its laid-out width is not 0).
bool button_labelled(const WindowRec& w, int16_t button);
// The next labelled button from `from` (inclusive) in direction `step`; -1 none.
int16_t find_labelled_button(const WindowRec& w, int16_t from, int16_t step);
// The first button whose key is Enter, else button 0.
int16_t default_button(const WindowRec& w);
// The labelled button on the button row `row` whose column is nearest to `column`; -1 none.
int16_t nearest_button_on_row(const WindowRec& w, int16_t row, int16_t column);
