#pragma once
// The status line (row 0), which shows "F1=Help" while the focused object has
// a help text, and the hint line (the bottom row), which shows the first line
// of a two-part help text.
#include <cstdint>

// A help text whose first byte is this has a hint line before its box text.
constexpr char HELP_HINT_MARK = '\x01';

// Blanks the mark's place in the status attribute, then writes "F1=Help" when
// there is a current help text and the window's help window is not pinned.
void status_line(int16_t window);
// Blanks the mark's seven cells in the status attribute (a run that ends).
void status_line_erase();
// Unless the window's help window is pinned: blanks the bottom row in the
// status attribute and writes the hint of a two-part help text there.
void hint_line(int16_t window);
