// The tick hook and the tick waits. The DOS code read the clock's hundredths
// in a loop; here the waits sleep in the input pump until the next tick, so
// keys typed meanwhile are still taken in and a busy indicator still turns.
#include "toolkit/terminal/time/tick.h"

#include "toolkit/terminal/time/clock.h"
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/tty/terminal_io.h"

TickState g_tick;

void tick_reset() { g_tick = TickState{}; }

void tick_set_busy_hook(BusyHook hook) { g_tick.busy_hook = hook; }

void tick_hook_install() { g_tick.hook_installed = true; }

void tick_hook_remove() { g_tick.hook_installed = false; }

void tick_fire() {
    ++g_clock.ticks;
    // One tick at a time: a tick that comes while the busy step still runs
    // (it cannot wait, but it may flush) only counts.
    if (g_tick.in_tick) return;
    g_tick.in_tick = true;
    if (g_tick.hook_installed && g_tick.busy_hook != nullptr) {
        ++g_tick.hook_calls;
        g_tick.busy_hook();
    }
    term_flush_if_due();
    g_tick.in_tick = false;
}

void wait_tick() {
    uint32_t start = clock_ticks();
    while (clock_ticks() == start) events_wait(EventsWait::TICK);
}

void delay_ticks(uint16_t n) {
    uint32_t seen = clock_ticks();
    while (n > 0) {
        events_wait(EventsWait::TICK);
        uint32_t now = clock_ticks();
        // Ticks the pump ran together (the process was held up) all count.
        uint32_t passed = now - seen;
        n = passed >= n ? 0 : static_cast<uint16_t>(n - passed);
        seen = now;
    }
}
