// The screen module's toolkit-wide state and its reset.
#include "toolkit/terminal/screen/screen_config.h"

ScreenState g_screen{};

void screen_state_reset() { g_screen = ScreenState{}; }
