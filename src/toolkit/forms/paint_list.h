#pragma once
// List boxes as they look: the frame, the scroll bar and the visible lines,
// each line a mark, the entry text from the horizontal offset and a last
// column for ">". The list handler draws its lines with the same function.
#include <cstdint>

// Columns of the mark in front of each line: 1 for ITEM_LIST, 3 for the others.
int16_t list_mark_width(int16_t type);

// Lines of the list from `skipped` lines below its first entry, at (top, left),
// `count` lines of inner_width columns, in `attribute`.
void draw_list_lines(int16_t window, int16_t item, int16_t skipped, int16_t top, int16_t left,
                     int16_t count, int16_t inner_width, uint8_t attribute);

// The value painter of the list types (frame unless flag 1000h, scroll bar when
// the entries do not fit, lines), cut by skip and rows.
void paint_list_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                      uint8_t attribute);
