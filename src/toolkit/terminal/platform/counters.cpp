// The test counters.
#include "toolkit/terminal/platform/counters.h"

namespace {

TerminalCounters g_counters;

}  // namespace

TerminalCounters& terminal_counters() { return g_counters; }
