#pragma once
// What the mouse pointer is on, and what a mouse event means: a click on an
// object, a double click, or a held button repeating a scroll step.
#include <cstdint>

#include "toolkit/terminal/input/events.h"

// The hit code of the event's cell (column, row) in the window: the "F1=Help"
// mark, the help window's scroll bar and Ok line, the form's scroll bar, a
// push button, the list or option row being operated, an item's value area.
// Codes that name an object leave its index in g_forms.hit_index.
int16_t hit_test(int16_t window, const RunResult* event);

// A mouse event turned into a hit code. EV_REPEAT repeats the last scroll
// arrow; press, release, press, release on the same item or list line (with
// no press or release on anything else in between, however long it takes) is
// HIT_DOUBLE; a pointer move or right-button event with the left button up is
// HIT_NONE.
int16_t classify_event(int16_t window, const RunResult* event);
