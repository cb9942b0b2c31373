#pragma once
// The terminal modes the input side switches on (mouse reporting, the keyboard
// protocols): what turns them on again after a stop and off on every way out.
// Kept apart so that the keyboard and the mouse need not know each other.

// Tells the terminal layer the bytes for the modes that are on now.
void input_modes_refresh();
