#pragma once
// The live clock: a time item with flag 400h counts the seconds itself and is
// drawn again each second unless something lies over it or the user is
// editing it.
#include <cstdint>

// Advances item `item` of the window by one second and redraws it where it can
// be seen. Does nothing for an item without flag 400h.
void tick_live_clock(int16_t window, int16_t item);

// The hook next_event calls once a second with the form being run: ticks the
// form's time item when it has one.
void forms_live_clock_hook(int16_t window);
