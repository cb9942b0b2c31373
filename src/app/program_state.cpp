// The one record of program-wide state, and its reset for tests.
#include "app/program_state.h"

namespace {
ProgramState g_state{};
}

ProgramState& program_state() { return g_state; }

void program_state_reset() { g_state = ProgramState{}; }
