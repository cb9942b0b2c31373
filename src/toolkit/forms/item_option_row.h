#pragma once
// Option rows (ITEM_RADIOROW, ITEM_CHECKROW): a few choices side by side on
// one line, a focus bar moved between them with Left, Right, Home, End or the
// mouse; a radio row keeps one chosen option, a check row any number marked.
#include <cstdint>

#include "toolkit/terminal/input/events.h"

// The option-row handler of the item table (types 14 and 15).
void run_option_row_item(int16_t window, RunResult* result);
