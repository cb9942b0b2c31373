// The area menu as the operations ask it.
#include "operations/choose_area.h"

#include "screens/screen_ops.h"

const AreaRecord* choose_area(int16_t verb) {
    AreaTable& table = area_table();
    int16_t index = area_menu(table.count, table.areas, verb);
    if (index < 0 || index >= table.count) return nullptr;
    return &table.areas[index];
}
