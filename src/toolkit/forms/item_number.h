#pragma once
// Numeric items (ITEM_INT, ITEM_UINT, ITEM_ULONG, ITEM_HEX, ITEM_HEXLONG): the
// number is edited as text in the handler's own buffer and written back into
// the caller's variable before every event is read.
#include <cstdint>

#include "toolkit/terminal/input/events.h"

// The handler's text buffer. A field wider than the buffer's 21 characters is
// edited over its first 21 columns only.
constexpr int NUMBER_TEXT_SIZE = 22;

// The number entry handler of the item table (types 3 to 7).
void run_number_item(int16_t window, RunResult* result);
