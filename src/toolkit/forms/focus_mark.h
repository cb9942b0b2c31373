#pragma once
// The focus bar: the highlight over the item being operated, described by the
// window's FocusMark. A list's bar keeps the cells under it, so its hot-key
// colours come back when the bar moves on.
#include <cstdint>

// Sets the attribute of the mark's cells to the current item's focus attribute
// (characters kept), after saving the cells under a list's bar.
void focus_paint(int16_t window);
// Takes the bar away: a list's saved cells go back; other items get the mark's
// attribute again.
void focus_remove(int16_t window);
