#pragma once
// The mouse module's state itself, for the terminal layer's own files and its
// white-box tests. Other layers read it through mouse_state().
#include "toolkit/terminal/input/mouse.h"

extern MouseState g_mouse;
