#pragma once
// The cell primitives as the form painters use them: a run of cells is cut at
// the screen's edges instead of running on into the next row, and rows outside
// the screen are left alone. Layout keeps forms on the screen; these keep a
// stray coordinate from writing anywhere else.
#include <cstdint>

#include "toolkit/terminal/screen/screen_cell.h"

void clip_put_text(const char* text, int count, int row, int column, int attribute);
void clip_fill(int character, int attribute, int count, int row, int column);
void clip_set_attr(int attribute, int count, int row, int column);
void clip_fill_rows(int character, int row, int column, int width, int height, int attribute);
void clip_set_attr_rows(int attribute, int row, int column, int width, int height);
// Copies a rectangle out of / back onto the screen; cells outside the screen
// read as blanks and are not written.
void clip_read_rect(int row, int column, int height, int width, ScreenCell* buffer);
void clip_write_rect(const ScreenCell* buffer, int row, int column, int height, int width);

// Rows of the screen in use (25, 43 or 50).
int16_t screen_rows();
