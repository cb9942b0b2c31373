// Menu lines shared by the MAIN MENU and the area menu.
#include "screens/menu_lines.h"

void menu_lines_link(SectionDesc* section, ItemDesc* lines, char (*captions)[MENU_CAPTION_SIZE],
                     const char* const* helps, int count) {
    for (int i = 0; i < count; ++i) {
        ItemDesc& line = lines[i];
        line = ItemDesc{};
        line.next = i + 1 < count ? &lines[i + 1] : nullptr;
        line.prev = i > 0 ? &lines[i - 1] : nullptr;
        line.type = ITEM_TEXT;
        line.value_row_offset = int16_t(2 * i);
        line.value_column_offset = 2;
        line.display_width = MENU_LINE_WIDTH;
        line.length = MENU_LINE_LENGTH;
        line.value = captions[i];
        line.flags = MENU_LINE_FLAGS;
        line.help = helps[i];
    }
    *section = SectionDesc{};
    // A count of 0 leaves the section with no items.
    section->items = count > 0 ? lines : nullptr;
}

// Lines are matched by address, so the result must come from a form built on this same lines
// array.
int menu_line_chosen(const ItemDesc* lines, int count, const RunResult& result) {
    for (int i = 0; i < count; ++i)
        if (result.item == &lines[i]) return i;
    return -1;
}
