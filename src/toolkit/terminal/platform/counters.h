#pragma once
// Counts for tests and benchmarks: how often the layer reached the hardware it
// stands in for. Nothing in the program reads them; terminal_reset zeroes them.
#include <cstdint>

struct TerminalCounters {
    uint32_t mouse_driver_calls;   // mouse-driver calls that reached the driver (none with /p)
    uint32_t bios_cell_calls;      // character reads and writes through the video BIOS (/b)
};

TerminalCounters& terminal_counters();
