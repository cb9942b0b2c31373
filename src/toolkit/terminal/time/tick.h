#pragma once
// The timer tick and what hangs on it: the busy indicator's step (through a
// hook the forms layer fills), the tick-rate flush of the screen, and the waits
// counted in ticks. Ticks run one at a time inside the input pump, never in
// signal context, so a tick never draws while the foreground is writing cells.
#include <cstdint>

using BusyHook = void (*)();

struct TickState {
    bool hook_installed;   // between tick_hook_install and tick_hook_remove
    BusyHook busy_hook;    // the busy indicator's step (busy_tick)
    bool in_tick;          // a tick is running: the next one waits for it
    uint32_t hook_calls;   // busy steps run so far
};

extern TickState g_tick;

// Nothing installed, no hook; the clock itself is reset by clock_reset.
void tick_reset();

// The busy indicator's step, called at every tick while the hook is installed.
void tick_set_busy_hook(BusyHook hook);
// Start-up and shut-down steps: the busy step runs at every tick in between.
void tick_hook_install();
void tick_hook_remove();

// One clock tick: the count goes up, the busy step runs (while installed) and
// the screen is flushed if it changed and a frame is due. Run by the input pump.
void tick_fire();

// Returns at the next clock tick.
void wait_tick();
// Returns after n clock ticks (at once for 0).
void delay_ticks(uint16_t n);
