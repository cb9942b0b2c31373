#pragma once
// Scrolling a form whose content is taller than its client rows.
#include <cstdint>

// Scrolls so that item `item` (and, with section_changed -1 and options bit 0,
// its whole section where possible) is in view; 1 when it scrolled and redrew
// the client area, else 0.
int16_t scroll_into_view(int16_t window, int16_t section_changed, int16_t item);

// Blanks the client area (not the scroll-bar column) and draws the content
// with the scroll bar at the current scroll top. The help window, when shown,
// is closed first.
void redraw_client(int16_t window, int16_t item);
