#pragma once
// The mouse's part of the toolkit start-up and shut-down: reset the driver,
// show the pointer, install the toolkit's handler (the terminal's mouse
// reporting goes on with it) with a pointer range that covers every row of the
// screen in use, and at the end put the previous handler back.
#include <cstdint>

// Start-up step, after screen_init. With option bit 1 (/p: SCREEN_OPT_NO_MOUSE)
// the mouse is off and the driver is not touched; when no driver answers the
// reset it is off too. Otherwise: pointer shown, the toolkit's handler for
// every event (the previous one kept), vertical range 0 .. rows * 8 - 1 for
// the rows of the screen set up, pointer at the top-left cell.
void mouse_setup(uint16_t options);
// Shut-down step: unless the mouse is off, hide the pointer and put the
// previous handler and mask back (mouse reporting goes off with the handler).
void mouse_shutdown();
