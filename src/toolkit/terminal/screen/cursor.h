#pragma once
// The text cursor: position, shape and the parked (hidden) cursor, and the insert
// flag that the cursor's shape shows. They work on the active display page.
// On a terminal the presenter shows the cursor at its cell when it lies on the
// logical screen, hidden otherwise, as a block (tall shape) or an underline.
#include <cstdint>

#include "toolkit/terminal/screen/screen_config.h"

// Reads position and shape.
void cursor_save(CursorState* state);
// Sets position (row, column) and shape (start, end).
void cursor_restore(const CursorState* state);
void cursor_move(int row, int column);
// row * 256 + column.
uint16_t cursor_get_position();
// Saves the cursor into the parked cursor, then moves it to row = rows, column 0:
// just below the last screen row, where it cannot be seen.
void cursor_hide();
// Moves the cursor back to the row and column of the parked cursor.
void cursor_show();
// Scan lines 3 to 7: the taller cursor of overwrite mode.
void cursor_shape_normal();
// Scan lines 6 to 7: the underline cursor of insert mode.
void cursor_shape_alt();
// Insert flag non-zero: 0 and the normal shape; else -1 and the alternate shape.
void toggle_insert();
// The insert flag itself (the toolkit start-up sets 0: overwrite); the shape
// is left to the caller.
void set_insert_flag(int16_t flag);
