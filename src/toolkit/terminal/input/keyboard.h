#pragma once
// The keyboard as the toolkit sees it: the queue of BIOS key codes that the
// terminal parser fills (the type-ahead buffer; the toolkit keeps none of its
// own), the shift flags, and the break handling around the toolkit's run.
#include <cstddef>
#include <cstdint>

#include "toolkit/terminal/input/input_modes.h"

// Keys typed ahead beyond this are dropped, as a full BIOS buffer drops them.
constexpr size_t KBD_QUEUE_SIZE = 256;



void keyboard_reset();

// Appends a key code to the queue (the keyboard interrupt's part); false when
// the queue is full and the key was dropped.
bool kbd_push(uint16_t key_code);
// The modifier state as a whole (tests: headless_set_shift_flags).
void kbd_modifier_set(uint8_t flags);
// A modifier key went down or up (a SHIFT_* bit of keys.h).
void kbd_modifier_change(uint8_t shift_bit, bool down);

// FFh when a keystroke is waiting, else 0. Takes in what the terminal has sent
// so far without waiting.
int16_t kbd_peek();
// The next key code, waiting for one if needed (sleeping, never spinning).
uint16_t kbd_read();
// The shift flags (BIOS layout: bit 3 Alt, bit 2 Ctrl, bits 1/0 Shift). On a
// Linux virtual console they are the console's own modifier state; elsewhere
// what the kitty keyboard protocol reported (0 on terminals without it).
uint8_t kbd_shift_flags();

// Start-up step: Ctrl-C, Ctrl-Break, Ctrl-Z and Ctrl-\ reach the forms as keys
// (the terminal is in raw mode with signals off while the toolkit runs), the
// terminal is asked for unambiguous key reports (kitty keyboard protocol,
// xterm modifyOtherKeys; their "off" goes into the restore bytes; not on the
// Linux console, which has neither), and the
// current shift flags become next_event's last seen flags, so an Alt key held
// at start gives no KEY_ALT_ALONE.
void break_off();
// Shut-down step: the keyboard modes off again.
void break_restore();


// True while the keyboard modes are on at the terminal.
bool kbd_modes_on();
// True between break_off and break_restore.
bool kbd_break_is_off();
