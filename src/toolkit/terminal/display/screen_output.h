#pragma once
// The cell primitives: the toolkit's only way to the screen. Coordinates are
// (row, column) in cells, row 0 at the top; counts run on into the next row past
// column 79. Characters and attributes are the low 8 bits of their argument.
// None moves the cursor; each hides the mouse pointer around its screen access.
// The set-up chooses once between the direct path (the video buffer itself) and
// the video BIOS path (/b: cell by cell through the BIOS calls); callers see no
// difference. Cells past the last row of the screen are neither stored nor read
// (reading gives 0): the buffer holds the screen only.
#include <cstdint>

#include "toolkit/terminal/screen/screen_cell.h"

// Cells (row, column) .. (row, column + count - 1) get the next count characters
// of text (a zero byte does not stop it) in one attribute.
void screen_put_text(const char* text, int count, int row, int column, int attribute);
// count cells from (row, column) get the character and the attribute.
void screen_fill(int character, int attribute, int count, int row, int column);
// count cells from (row, column) get the attribute; their characters stay.
void screen_set_attr(int attribute, int count, int row, int column);
// screen_fill of width cells on each of height rows, top row first.
void screen_fill_rows(int character, int row, int column, int width, int height, int attribute);
// screen_set_attr of width cells on each of height rows, top row first.
void screen_set_attr_rows(int attribute, int row, int column, int width, int height);
// Copies height rows of width cells into buffer, row after row.
void screen_read_rect(int row, int column, int height, int width, ScreenCell* buffer);
// Copies the buffer back onto the rectangle, same layout.
void screen_write_rect(const ScreenCell* buffer, int row, int column, int height, int width);
// A new buffer of height * width cells from mem_alloc holding the rectangle, or
// null when the allocation fails (nothing read then). The owner frees it with mem_free.
ScreenCell* screen_save_rect(int row, int column, int height, int width);
// (row * columns + column) * 2: the byte offset of a cell in the video buffer.
uint16_t cell_offset(int row, int column);
// Direct output only: rows row+1 .. row+height-1 of the rectangle move up one row,
// then its bottom row is blanked in the attribute. Callers redraw instead under /b.
void screen_rows_up(int row, int column, int height, int width, int attribute);
// Direct output only: rows row .. row+height-2 move down one row, then the top
// row is blanked in the attribute.
void screen_rows_down(int row, int column, int height, int width, int attribute);
