#pragma once
// Scrolling a form whose content is taller than its client rows: into view of
// an item (and of its section with options bit 1), one row at a time from the
// form's scroll bar, and the redraw of the client area after a jump.
#include <cstdint>

// Scrolls so that item `item` (and, with section_changed -1 and options bit 0,
// its whole section where possible) is in view; 1 when it scrolled and redrew
// the client area, else 0.
int16_t scroll_into_view(int16_t window, int16_t section_changed, int16_t item);

// Blanks the client area (not the scroll-bar column) and draws the content
// with the scroll bar at the current scroll top. A help window that was shown
// is closed first and opened again next to item `item`.
void redraw_client(int16_t window, int16_t item);

// One row towards the top of the content (the caller checks that the scroll
// top is above 0) or towards its end. With direct output the rows shown move
// in the video buffer and only the row that comes into view is drawn; with
// BIOS output the whole client area is drawn again. The focus bar moves with
// its item, or is taken away when its item leaves the client rows.
void scroll_up_one(int16_t window);
void scroll_down_one(int16_t window);

// Content row `content_row` drawn at screen row `row`.
void draw_content_row(int16_t window, int16_t content_row, int16_t row);
