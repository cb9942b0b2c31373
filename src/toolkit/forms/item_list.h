#pragma once
// List boxes (ITEM_LIST, ITEM_CHECKLIST, ITEM_RADIOLIST): a focus bar moved
// over the entries by keys and mouse, vertical and horizontal scrolling, one
// selection that follows the bar (lists and radio lists) or marks flipped one
// by one (check lists), hot-key letters, and the edges that end a list with
// codes 25, 26 and 27 under flag 8000h.
#include <cstdint>

#include "toolkit/forms/window_rec.h"
#include "toolkit/terminal/input/events.h"

// Where the list's lines are while its handler runs.
struct ListGeometry {
    int16_t top;                 // first line inside the frame
    int16_t left;                // first column inside the frame
    int16_t lines;               // value height - 2
    int16_t inner_width;         // value width - 2
    int16_t mark_width;          // 1 for ITEM_LIST, 3 for the others
    int16_t text_width;          // inner width - mark width - 1
    int16_t scroll_bar_column;   // the right frame column when the entries do not fit, else -1
};

ListGeometry list_geometry(const WindowRec& w, int16_t item);

// The list handler of the item table (types 11, 12, 13).
void run_list_item(int16_t window, RunResult* result);
