#pragma once
// Date and time items (ITEM_DATE, ITEM_TIME): fixed-width texts whose digits
// are typed over; the separators are stepped over. A time item with flag 400h
// is a live clock (tick_live_clock); while it is edited the typed text wins.
#include <cstdint>

#include "toolkit/terminal/input/events.h"

// The date and time handler of the item table (types 8 and 9).
void run_date_time_item(int16_t window, RunResult* result);
