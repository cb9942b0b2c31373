#pragma once
// next_event's memory between calls, for the terminal layer's own files and its
// white-box tests.
#include <cstdint>

#include "toolkit/terminal/input/next_event.h"

// State kept between calls, toolkit-wide, zero at load.
struct EventsState {
    int16_t last_column;        // last mouse cell reported
    int16_t last_row;
    int16_t button_held;        // -1 while the left button is down, else 0
    uint16_t held_counter;      // clock changes seen since the left button went down
    uint32_t repeat_tick;       // clock tick of the last EV_REPEAT (or of the press)
    uint8_t last_hundredths;    // of the clock
    uint8_t last_seconds;
    uint8_t last_shift_flags;   // taken at start-up by break_off
};

extern EventsState g_events;
