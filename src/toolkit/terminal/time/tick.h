#pragma once
// The timer tick and what hangs on it: the busy indicator's step (through a
// hook the forms layer fills), the tick-rate flush of the screen, and the waits
// counted in ticks. Ticks run one at a time inside the input pump, never in
// signal context, so a tick never draws while the foreground is writing cells.
//
// No timer runs on its own: a wait sleeps until the next tick only while
// something needs ticks (see tick_need), else until input. Ticks that fell due
// meanwhile are run (or, beyond a bound, only counted) when the program wakes.
#include <cstdint>

using BusyHook = void (*)();

// Reasons to wake at every tick while waiting for input. A delay, a tone and
// a pending Esc wake by themselves.
enum TickNeed : uint8_t {
    TICK_NEED_BUSY = 0x01,          // the busy indicator has something to turn
    TICK_NEED_LIVE_CLOCK = 0x02,    // the form being run shows a live clock
    TICK_NEED_HELD_BUTTON = 0x04,   // the left button is held (next_event's repeats)
};

struct TickState {
    bool hook_installed;   // between tick_hook_install and tick_hook_remove
    BusyHook busy_hook;    // the busy indicator's step (busy_tick)
    bool in_tick;          // a tick is running: the next one waits for it
    uint8_t needs;         // TickNeed bits
};

// Nothing installed, no hook, no needs; the clock itself is reset by clock_reset.
void tick_reset();

// The busy indicator's step, called at every tick while the hook is installed.
void tick_set_busy_hook(BusyHook hook);
// Start-up and shut-down steps: the busy step runs at every tick in between.
void tick_hook_install();
void tick_hook_remove();
// The busy step runs only at ticks the program is awake for (waits, polls);
// an idle wait sleeps through them unless the busy indicator asks for them.
bool tick_hook_installed();

// Sets or clears a reason to wake at every tick while waiting for input.
void tick_need(uint8_t need, bool on);
// True while any reason is set.
bool tick_needed();

// One clock tick: the count goes up, the busy step runs (while installed) and
// the screen is flushed if it changed and a frame is due.
void tick_fire();
// Runs the ticks that have fallen due on the clock; after a long sleep only the
// last few run the busy step, the others are only counted.
void tick_run_due();

// Returns at the next clock tick.
void wait_tick();
// Returns after n clock ticks (at once for 0).
void delay_ticks(uint16_t n);
