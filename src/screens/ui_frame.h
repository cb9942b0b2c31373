#pragma once
// The start and end of the user interface: the terminal taken over, the
// toolkit started and the full-screen frame titled "Romwright R3.0" drawn
// under every other window; at the end the MAIN MENU and the frame taken down,
// the toolkit stopped and the terminal given back as it was found.
#include <cstdint>

#include "screens/screens_state.h"

// The display option bits of the command line.
inline constexpr uint16_t DISPLAY_MONO = 0x0001;      // /m
inline constexpr uint16_t DISPLAY_NO_MOUSE = 0x0002;  // /p
inline constexpr uint16_t DISPLAY_LINES = 0x0004;     // /t: 43 or 50 lines
inline constexpr uint16_t DISPLAY_BIOS = 0x0008;      // /b: output through the video BIOS path

// Display options as the command line set them (/m, /p, /t, /b). False, with
// nothing left changed, when there is no terminal or no usable text mode on it.
// The frame's and the MAIN MENU's handles are kept in screen until ui_stop.
bool ui_start(ScreenFrame& screen, uint16_t display_options);
void ui_stop(ScreenFrame& screen);
