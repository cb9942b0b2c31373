// The screen module's toolkit-wide state and its reset.
#include "toolkit/terminal/screen/screen_config.h"

#include "toolkit/terminal/screen/screen_state.h"

ScreenState g_screen{};

const ScreenConfig& screen_config() { return g_screen.config; }

bool screen_initialised() { return g_screen.initialised; }

void screen_state_reset() { g_screen = ScreenState{}; }
