#pragma once
// Arrival numbers of input. The terminal sends keys and mouse reports in one
// stream, in the order the user made them; they are kept in two queues (the key
// queue and the mouse ring), and every entry of either takes the next number,
// so that next_event can hand them out in that order: a name typed and then an
// OK clicked must reach the field before the click ends the dialog.
#include <cstdint>

// The number for the entry being queued now.
uint32_t arrival_take();

// True when the entry numbered a came before the one numbered b (the numbers
// wrap; entries waiting at the same time are never 2^31 apart).
inline bool arrival_before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }
