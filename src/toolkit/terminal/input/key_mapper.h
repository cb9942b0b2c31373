#pragma once
// Turns a key as the terminal parser understood it (a named key or a character,
// plus modifiers) into the key code the PC keyboard BIOS would deliver for the
// same keystroke on a US layout. Written as tables from the keyboard's scan
// codes, one row per physical key with normal, Shift, Ctrl and Alt columns.
#include <cstdint>

// The keys the parser can name. CHAR carries a Unicode character.
enum class KeyId : uint8_t {
    NONE,
    CHAR,
    ESC, ENTER, TAB, BACKSPACE,
    INS, DEL, HOME, END, PGUP, PGDN, UP, DOWN, LEFT, RIGHT,
    KP_BEGIN,   // keypad 5 without Num Lock
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    KP_ENTER, KP_DIVIDE, KP_MULTIPLY, KP_MINUS, KP_PLUS, KP_DECIMAL,
    KP_0, KP_1, KP_2, KP_3, KP_4, KP_5, KP_6, KP_7, KP_8, KP_9,   // with Num Lock: digits
    COUNT
};

// Modifier bits as xterm and kitty number them (parameter value - 1).
constexpr uint8_t MOD_SHIFT = 0x01;
constexpr uint8_t MOD_ALT = 0x02;
constexpr uint8_t MOD_CTRL = 0x04;

// The key code, or 0 when the PC keyboard has no code for the combination
// (Ctrl-1, Alt with a character that has no key on the US layout, ...): such a
// keystroke is dropped. Like the keyboard BIOS, Alt wins over Ctrl and Ctrl over
// Shift when several modifiers are held. A character without a US key (an
// accented letter) gives scan code 0 and its code page 437 byte, as the BIOS
// does for characters typed with Alt and the keypad.
uint16_t key_map(KeyId key, uint8_t mods, char32_t ch);

// The US-layout scan code of an ASCII character's key, 0 when it has none.
uint8_t key_scan_of_char(char32_t ch);
