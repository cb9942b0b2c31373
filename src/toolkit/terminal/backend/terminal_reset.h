#pragma once
// The whole terminal layer back to its state at load, with the headless back
// end chosen: the memory calls, the input side (key queue, parser, mouse ring
// and driver, next_event's memory, clock, ticks and their needs), the video
// buffer (a VGA in mode 3 with 25 rows), the screen configuration and the test
// counters. A terminal still open is given back first. Tests call it before
// each case; the layers above add their own resets after it.
void terminal_reset();
