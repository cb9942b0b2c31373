#pragma once
// Moving the current item over the form's item array: which items can take the
// focus, and the skip to the next one that can.
#include <cstdint>

#include "toolkit/forms/window_rec.h"

// Flag 200h clear and a value area of some size.
bool item_selectable(const WindowRec& w, int16_t item);

// From the current item, steps by `step` (+1 forward, -1 backward) while the
// item is not selectable, stopping at the last item (item 0). True and the
// current item moved when one is found; false and the current item unchanged
// otherwise.
bool skip_to_selectable(WindowRec& w, int16_t step);
