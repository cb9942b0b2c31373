#pragma once
// Where an item's value area is on the screen, in one place: painting, the hit
// test, the focus bar, the cursor and the help window's placement all ask here.
#include <cstdint>

#include "toolkit/forms/window_rec.h"

struct ScreenRect {
    int16_t row;
    int16_t column;
    int16_t height;
    int16_t width;
};

// Row: first client row + value row - scroll top; column: left + value column
// + 1; the value's height and width.
ScreenRect item_value_rect(const WindowRec& w, int16_t item);

// The value area has a size and lies wholly within the rows shown:
// scroll top <= value row and value row + value height <= scroll top + client rows.
bool item_visible(const WindowRec& w, int16_t item);
