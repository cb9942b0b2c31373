#pragma once
// The screen module's state itself, for the terminal layer's own files and its
// white-box tests. Other layers read it through screen_config().
#include "toolkit/terminal/screen/screen_config.h"

extern ScreenState g_screen;
