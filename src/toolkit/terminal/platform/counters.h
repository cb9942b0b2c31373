#pragma once
// Counts for tests and benchmarks: how often the layer reached the hardware it
// stands in for. Nothing in the program reads them; terminal_reset zeroes them.
#include <cstdint>

struct TerminalCounters {
    uint32_t mouse_driver_calls;   // mouse-driver calls that reached the driver (none with /p)
    uint32_t bios_cell_calls;      // character reads and writes through the video BIOS (/b)
};

// Read by tests and benchmarks; only the counting calls below change them.
const TerminalCounters& terminal_counters();
void count_mouse_driver_call();
void count_bios_cell_call();
// Zeroes both counts (terminal_reset), or the mouse's alone (a mouse-driver reset).
void terminal_counters_reset();
void mouse_driver_calls_reset();
