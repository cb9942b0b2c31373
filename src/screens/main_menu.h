#pragma once
// The MAIN MENU: the three operations and the way out. Built once after the
// frame, it stays on the screen for the whole run and keeps its current line
// between runs, so the highlight comes back to the line chosen last.
#include <cstdint>

#include "screens/screens_state.h"

inline constexpr int16_t MAIN_MENU_VERIFY = 0;
inline constexpr int16_t MAIN_MENU_SAVE = 1;
inline constexpr int16_t MAIN_MENU_UPDATE = 2;
inline constexpr int16_t MAIN_MENU_EXIT = 3;
inline constexpr int16_t MAIN_MENU_NONE = 4;   // the run named none of the lines

// Creates and shows the MAIN MENU and keeps its handle and descriptors in screen.
void main_menu_build(ScreenFrame& screen);

// Runs the MAIN MENU until Enter or a double click on a line: 0 Verify, 1 Save,
// 2 Update, 3 Exit, 4 none of these. The menu stays on the screen.
int16_t main_menu_choose(ScreenFrame& screen);
