#pragma once
// Option rows: the options of a radio or check row side by side, each a mark
// and its text, two blank columns apart. The layout is shared with the
// option-row handler, which keeps it in the OptionRowArea while it runs.
#include <cstdint>

#include "toolkit/forms/forms_state.h"

// Columns and widths of the options of item `item` (at most 50): option 0
// starts at the item's first value column; row := the value's screen row.
void option_row_layout(int16_t window, int16_t item, OptionRowArea& area);

// The value painter of the option-row types.
void paint_option_row_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                            uint8_t attribute);
