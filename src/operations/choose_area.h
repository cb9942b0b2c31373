#pragma once
// The first step of every MAIN MENU operation: the area menu with the operation's
// verb. "Return to Main Menu" (n + 1), or any index outside the table, is a cancel.
#include <cstdint>

#include "bios/area_table.h"

// The chosen area record, or null when the user went back to the MAIN MENU.
const AreaRecord* choose_area(int16_t verb);
