#pragma once
// Drawing a whole form: the window, its content (the visible part of the
// sections stacked from content row 0), one section, one item's value area.
// Every operation that places content takes the rows cut off at the top (skip)
// and the rows still available, so a partly visible section, label, list or
// text box is drawn from the right line.
#include <cstdint>

// Box, title, content and button row. scroll_bar -1: with the form's scroll bar.
void draw_window(int16_t window, int16_t scroll_bar);

// All visible sections; scroll_bar -1: also the form's scroll bar (more than
// one page).
void draw_content(int16_t window, int16_t scroll_bar);

// Section s from its row `skip` on, at screen row `row`, at most `rows` rows,
// in the current section's colours when `current`. Returns the rows it used.
int16_t draw_section(int16_t window, int16_t s, int16_t skip, int16_t row, int16_t rows, bool current);

// The value area of item `item`, by its type, from its row `skip` on.
void draw_item_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                     uint8_t attribute);
