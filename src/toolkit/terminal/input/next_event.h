#pragma once
// next_event: the one stream of input events that drives the forms. It merges
// the mouse ring, the key queue, the Alt key's state and the clock, and sleeps
// (never spins) until one of them has something.
#include <cstdint>

#include "toolkit/terminal/input/events.h"


void events_reset();

// The shift flags as last seen (break_off at start-up: an Alt key already held
// gives no KEY_ALT_ALONE).
void next_event_take_shift_flags(uint8_t flags);

// The live clock: called once per change of the clock's seconds with the
// handle of the form being run. The forms layer installs it; it ticks the
// form's live-clock item when the form has one.
using LiveClockHook = void (*)(int16_t window);
void next_event_set_live_clock_hook(LiveClockHook hook);

// Fills event with the next event and returns when its code is not 0:
//   1. the earlier to arrive of the first key waiting (EV_KEY) and the first
//      mouse event of the ring, in cells (moves within a cell are dropped);
//   2. else KEY_ALT_ALONE when the Alt key has just gone down; else, on a clock
//      tick, the held counter counts and once a second the live clock ticks;
//      EV_REPEAT once the left button has been down for more than 3 ticks,
//      then one EV_REPEAT per tick (a call in between waits for the next tick).
// Keys and mouse events thus come in the order the user made them. window
// names the form being run, for the live clock only.
void next_event(int16_t window, RunResult* event);
