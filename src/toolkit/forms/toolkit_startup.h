#pragma once
// Toolkit start-up and shut-down over the terminal layer (toolkit_startup and
// toolkit_shutdown themselves are declared in forms.h): which steps the
// start-up has done, so that a shut-down undoes exactly those.
#include <cstdint>

constexpr uint16_t TOOLKIT_STARTED_SCREEN = 0x1;   // screen_init succeeded
constexpr uint16_t TOOLKIT_STARTED_MOUSE = 0x2;    // mouse_setup ran (it may have left the mouse off)
constexpr uint16_t TOOLKIT_STARTED_BREAK = 0x4;    // break_off ran
constexpr uint16_t TOOLKIT_STARTED_TICK = 0x8;     // the tick hook is installed

// Option bits of toolkit_startup (the screen set-up's, plus /p).
constexpr uint16_t TOOLKIT_OPT_MONO = 0x01;         // /m
constexpr uint16_t TOOLKIT_OPT_NO_MOUSE = 0x02;     // /p
constexpr uint16_t TOOLKIT_OPT_MORE_ROWS = 0x04;    // /t
constexpr uint16_t TOOLKIT_OPT_BIOS_OUTPUT = 0x08;  // /b

// Shut-down step 1: every live window from the top of the stack down, without
// redrawing anything below it (a WIN_SCREEN window blanks the screen in 07h, a
// shown window puts its background back); their memory is freed.
void take_down_all_windows();
