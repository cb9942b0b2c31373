// The test counters.
#include "toolkit/terminal/backend/counters.h"

namespace {

TerminalCounters g_counters;

}  // namespace

TerminalCounters& terminal_counters() { return g_counters; }
