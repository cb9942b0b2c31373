#pragma once
// Numeric items (ITEM_INT, ITEM_UINT, ITEM_ULONG, ITEM_HEX, ITEM_HEXLONG): the
// number is edited as text in the handler's own buffer and written back into
// the caller's variable before every event is read. What a key does to that
// text is apart from the painting, so the editing rules are tested without a
// screen.
#include <cstdint>

#include "toolkit/forms/form_desc.h"
#include "toolkit/forms/item_common.h"
#include "toolkit/forms/window_rec.h"
#include "toolkit/terminal/input/events.h"

// The handler's text buffer. A field wider than the buffer's 21 characters is
// edited over its first 21 columns only.
constexpr int NUMBER_TEXT_SIZE = 22;

// One activation of a number item.
struct NumberEditor {
    int16_t row;
    int16_t first_column;
    int16_t last_column;     // first column + width - 1
    int16_t width;           // columns edited: the value width, at most 21
    int16_t cursor_column;   // first column .. last column + 1
    int16_t position;        // index into text of the character under the cursor
    char text[NUMBER_TEXT_SIZE];
    bool redraw;             // the whole text must be drawn again
    int16_t echo_column;     // >= 0: only this cell changed (a digit typed over)
    char echo_char;          // what that cell shows
};

// What one key does to the text, the cursor and the item's changed marks.
// Draws nothing.
EditStep number_apply_key(NumberEditor& ed, ItemRec& rec, ItemDesc& desc, uint16_t key);

// The number entry handler of the item table (types 3 to 7).
void run_number_item(int16_t window, RunResult* result);
