#pragma once
// Date and time items (ITEM_DATE, ITEM_TIME): fixed-width texts whose digits
// are typed over; the separators are stepped over. A time item with flag 400h
// is a live clock (tick_live_clock); while it is edited the typed text wins.
// What a key does to the text is apart from the painting, so the editing rules
// are tested without a screen.
#include <cstdint>

#include "toolkit/forms/form_desc.h"
#include "toolkit/forms/item_common.h"
#include "toolkit/forms/window_rec.h"
#include "toolkit/terminal/input/events.h"
#include "toolkit/terminal/values/value_date_time.h"

// One activation of a date or time item.
struct DateTimeEditor {
    int16_t row;
    int16_t first_column;
    int16_t last_column;     // the last column that holds a character of the text
    int16_t cursor_column;   // first column .. last column + 1
    char text[VALUE_TIME_TEXT_SIZE];
    int16_t echo_column;     // >= 0: this cell took a typed digit
    char echo_char;
};

// The cursor rests on digits only: past a separator it moves on (never beyond
// the last column).
void date_time_rest_on_digit(DateTimeEditor& ed);

// What one key does to the text, the cursor and the item's changed marks; the
// cursor then rests on a digit. Draws nothing. The keys that leave give RETURN:
// a date or time item leaves the cursor where it is.
EditStep date_time_apply_key(DateTimeEditor& ed, ItemRec& rec, ItemDesc& desc, uint16_t key);

// The date and time handler of the item table (types 8 and 9).
void run_date_time_item(int16_t window, RunResult* result);
