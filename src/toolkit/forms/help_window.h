#pragma once
// The help window: the one framed box of help text the toolkit shows next to
// the focused object. The forms' lifecycle and button row close it and ask
// where it lies.
#include <cstdint>

// True when the rectangle (rows row .. row + rows, up to right_column) touches
// the box, its shadow row included; columns right of the box are not tested.
bool help_overlap_test(int16_t row, int16_t rows, int16_t right_column);

// Takes the box off the screen when it is shown: the cells saved under it go
// back and are freed, the prepared text is forgotten, and the window's scroll
// bar (which the box may have covered) is drawn again.
void help_close(int16_t window);
