#pragma once
// A menu line of the MAIN MENU and the area menu: a read-only ITEM_TEXT item
// without a label whose value is the caption, on every second row, two columns
// in, 45 columns wide. Enter ends the run with 23 and a double click with 21.
#include <cstdint>

#include "toolkit/forms/form_desc.h"
#include "toolkit/terminal/input/events.h"

// Room for one caption: 50 bytes per line.
inline constexpr int MENU_CAPTION_SIZE = 50;
inline constexpr int16_t MENU_LINE_WIDTH = 45;
inline constexpr int16_t MENU_LINE_LENGTH = 43;
inline constexpr uint32_t MENU_LINE_FLAGS =
    ITEM_FLAG_READ_ONLY | ITEM_FLAG_END_ON_DOUBLE | ITEM_FLAG_END_ON_ENTER;   // 1C0h

// Fills lines[0 .. count-1] as menu lines with the given captions and help
// texts, links them and hangs them on section (no text).
void menu_lines_link(SectionDesc* section, ItemDesc* lines, char (*captions)[MENU_CAPTION_SIZE],
                     const char* const* helps, int count);

// The index of the line the run ended on, or -1 when the result names none.
int menu_line_chosen(const ItemDesc* lines, int count, const RunResult& result);
