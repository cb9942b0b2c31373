#pragma once
// The memory of one window: its WindowRec and the arrays of section, item and
// button records, all from mem_alloc, and the saved background once shown.
#include <cstdint>

#include "toolkit/forms/window_rec.h"

// A zeroed WindowRec with arrays for the given counts (no array for a count of
// 0), or null when any allocation fails (nothing is left allocated then).
WindowRec* window_records_alloc(int16_t sections, int16_t items, int16_t buttons);
// Frees the saved background, the arrays and the record; null is ignored.
void window_records_free(WindowRec* w);
