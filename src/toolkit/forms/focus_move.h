#pragma once
// Moving the focus from one item to another: the old item loses its bar, the
// sections change colour when the focus enters another section, the form
// scrolls to the new item, and the status lines follow its help text.
#include <cstdint>

// old_item, new_item: -1 for none.
void focus_move(int16_t window, int16_t old_item, int16_t new_item);

// Draws the visible part of two sections again, the old one in its plain
// colours, the new one in its current-section colours (-1: none).
void redraw_sections(int16_t window, int16_t old_section, int16_t new_section);
