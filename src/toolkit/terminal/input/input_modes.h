#pragma once
// The terminal modes the input side switches on (mouse reporting, the keyboard
// protocols): their bytes, and what turns the modes on again after a stop and
// off on every way out. The keyboard and the mouse tell it which are on, so
// that neither needs to know the other.
#include <cstdint>

// Button-event tracking, reported in SGR form: presses, releases and motion
// only while a button is held. Nothing needs a move with no button, and the
// terminal draws its own pointer, so a pointer passing over the screen does
// not wake the program. (1000 alone first, for a terminal without 1002.)
constexpr char MOUSE_REPORTING_ON[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char MOUSE_REPORTING_OFF[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// Kitty: push flags 1 (disambiguate) 2 (press/repeat/release) 4 (alternate keys)
// 8 (every key, modifier keys too) 16 (associated text). xterm: modifyOtherKeys 2.
constexpr char KEYBOARD_MODES_ON[] = "\x1b[>31u\x1b[>4;2m";
constexpr char KEYBOARD_MODES_OFF[] = "\x1b[<u\x1b[>4;0m";

enum InputMode : uint8_t {
    INPUT_MODE_MOUSE = 0x01,      // mouse reporting
    INPUT_MODE_KEYBOARD = 0x02,   // kitty keyboard protocol and modifyOtherKeys
};

// A mode went on or off at the terminal: the layer's continue and restore
// bytes follow.
void input_mode_set(uint8_t mode, bool on);
// Nothing on (a reset).
void input_modes_reset();
