#pragma once
// The video buffer itself, for the terminal layer's own files and its white-box
// tests. Other layers read it through video_state().
#include "toolkit/terminal/screen/video_buffer.h"

extern VideoBuffer g_video;
