#pragma once
// The push-button row below the separator line at the bottom of a window:
// laying the buttons out into their ButtonRecs, drawing them, and drawing the
// focus on the one that has it. Choosing a button belongs to the run loop.
#include <cstdint>

#include "toolkit/forms/window_rec.h"

// Columns a label takes on the screen: its length, less one for a "~".
int16_t button_label_width(const char* label);

// Fills the window's ButtonRecs: rows from the row below the separator,
// columns from left + 2, each button its label width + 2 for the signs and two
// blank columns after it, a new row when width - 4 columns are used up. A
// button without a label gets width 0 (never drawn, never hit). Draws nothing.
void layout_buttons(WindowRec& w);

// Lays the buttons out and draws them: "<" label ">", or the two triangles
// for the button whose key is Enter (the default button). Returns the number
// of buttons.
int16_t draw_buttons(int16_t window);

// Draws button old_button plain ("<" and ">") and new_button focused (the
// triangles and the focus colour); -1: none. The help text follows the new
// button; the status lines are drawn again.
void focus_button(int16_t window, int16_t old_button, int16_t new_button);
