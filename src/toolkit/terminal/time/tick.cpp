// The tick hook and the ticks falling due.
#include "toolkit/terminal/time/tick.h"

#include <algorithm>

#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/tty/terminal_io.h"

namespace {

// Ticks that piled up while the process slept or was held count on the clock,
// but only this many run the busy step and the flush.
constexpr uint32_t TICK_CATCH_UP_LIMIT = 64;

TickState g_tick;

}  // namespace

void tick_reset() { g_tick = TickState{}; }

void tick_set_busy_hook(BusyHook hook) { g_tick.busy_hook = hook; }

void tick_hook_install() { g_tick.hook_installed = true; }

void tick_hook_remove() { g_tick.hook_installed = false; }

bool tick_hook_installed() { return g_tick.hook_installed; }

void tick_need(uint8_t need, bool on) {
    if (on)
        g_tick.needs |= need;
    else
        g_tick.needs &= static_cast<uint8_t>(~need);
}

bool tick_needed() { return g_tick.needs != 0; }

void tick_fire() {
    clock_skip_ticks(1);
    // One tick at a time: a tick that comes while the busy step still runs
    // (it cannot wait, but it may flush) only counts.
    if (g_tick.in_tick) return;
    g_tick.in_tick = true;
    if (g_tick.hook_installed && g_tick.busy_hook != nullptr) g_tick.busy_hook();
    term_flush_if_due();
    g_tick.in_tick = false;
}

void tick_run_due() {
    uint32_t due = clock_ticks_due();
    uint32_t ticks = clock_ticks();
    if (due <= ticks) return;
    uint32_t behind = due - ticks;
    uint32_t run = std::min(behind, TICK_CATCH_UP_LIMIT);
    clock_skip_ticks(behind - run);
    for (uint32_t i = 0; i < run; ++i) tick_fire();
}
