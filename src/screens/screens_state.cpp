// The screens' state between calls.
#include "screens/screens_state.h"

ScreensState g_screens{};

void screens_state_reset() { g_screens = ScreensState{}; }
