// The test counters.
#include "toolkit/terminal/platform/counters.h"

namespace {

// Zero-initialised as a namespace-scope object, so both counts start at 0 before any reset.
TerminalCounters g_counters;

}  // namespace

const TerminalCounters& terminal_counters() { return g_counters; }

void count_mouse_driver_call() { ++g_counters.mouse_driver_calls; }

void count_bios_cell_call() { ++g_counters.bios_cell_calls; }

void terminal_counters_reset() { g_counters = TerminalCounters{}; }

// Zeroes only the mouse-driver count and leaves bios_cell_calls as it stands.
void mouse_driver_calls_reset() { g_counters.mouse_driver_calls = 0; }
