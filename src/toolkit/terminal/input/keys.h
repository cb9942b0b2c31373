#pragma once
// Key codes as the PC keyboard BIOS delivers them: scan code in the high byte,
// character in the low byte (0 for keys without a character). The toolkit
// compares whole key codes; these are the ones it names. Every other code
// reaches the forms unchanged and a typed character is its low byte.
#include <cstdint>

constexpr uint16_t KEY_ESC = 0x011B;
constexpr uint16_t KEY_ENTER = 0x1C0D;
constexpr uint16_t KEY_SPACE = 0x3920;
constexpr uint16_t KEY_TAB = 0x0F09;
constexpr uint16_t KEY_SHIFT_TAB = 0x0F00;
constexpr uint16_t KEY_BACKSPACE = 0x0E08;
constexpr uint16_t KEY_F1 = 0x3B00;
constexpr uint16_t KEY_F10 = 0x4400;
constexpr uint16_t KEY_ALT_F6 = 0x6D00;
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_END = 0x4F00;
constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_PGUP = 0x4900;
constexpr uint16_t KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INS = 0x5200;
constexpr uint16_t KEY_DEL = 0x5300;
constexpr uint16_t KEY_CTRL_END = 0x7500;
constexpr uint16_t KEY_CTRL_HOME = 0x7700;
// Pseudo key: the Alt key went down with no other key.
constexpr uint16_t KEY_ALT_ALONE = 0xFF00;

constexpr uint8_t key_scan(uint16_t code) { return static_cast<uint8_t>(code >> 8); }
constexpr uint8_t key_char(uint16_t code) { return static_cast<uint8_t>(code & 0xFF); }

// Shift-flag bits as the keyboard BIOS reports them (INT 16h AH=02h).
constexpr uint8_t SHIFT_RIGHT = 0x01;
constexpr uint8_t SHIFT_LEFT = 0x02;
constexpr uint8_t SHIFT_CTRL = 0x04;
constexpr uint8_t SHIFT_ALT = 0x08;
