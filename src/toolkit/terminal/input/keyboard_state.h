#pragma once
// The keyboard module's state, for the terminal layer's own files and its
// white-box tests.
#include <cstddef>
#include <cstdint>

#include "toolkit/terminal/input/keyboard.h"

struct KeyboardState {
    uint16_t queue[KBD_QUEUE_SIZE];
    uint32_t arrival[KBD_QUEUE_SIZE];   // each key's place among keys and mouse events
    size_t head;              // next key to read
    size_t count;
    uint8_t modifier_flags;   // shift flags the terminal reported (kitty modifier keys)
                              // or a test set (headless_set_shift_flags)
    bool break_is_off;        // between break_off and break_restore
    bool modes_sent;          // the keyboard protocol modes are on at the terminal
};

extern KeyboardState g_keyboard;
