// The BIOS key-code tables. Named keys take their codes from the enhanced
// keyboard (INT 16h AH=10h) with the grey-key E0h marker folded to 00h as
// INT 16h AH=00h reports it; character keys carry their US-layout scan codes
// ('a' = 1E61h, Ctrl-A = 1E01h, Alt-A = 1E00h).
#include "toolkit/terminal/input/key_mapper.h"

#include <array>
#include <cstddef>

#include "toolkit/terminal/tty/cp437.h"

namespace {

struct SpecialRow {
    uint16_t normal, shift, ctrl, alt;
};

// Indexed by KeyId. A 0 means the keyboard BIOS has no code for it.
constexpr SpecialRow SPECIAL_KEYS[] = {
    /* NONE        */ {0, 0, 0, 0},
    /* CHAR        */ {0, 0, 0, 0},
    /* ESC         */ {0x011B, 0x011B, 0x011B, 0x0100},
    /* ENTER       */ {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    /* TAB         */ {0x0F09, 0x0F00, 0x9400, 0xA500},
    /* BACKSPACE   */ {0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    /* INS         */ {0x5200, 0x5200, 0x9200, 0xA200},
    /* DEL         */ {0x5300, 0x5300, 0x9300, 0xA300},
    /* HOME        */ {0x4700, 0x4700, 0x7700, 0x9700},
    /* END         */ {0x4F00, 0x4F00, 0x7500, 0x9F00},
    /* PGUP        */ {0x4900, 0x4900, 0x8400, 0x9900},
    /* PGDN        */ {0x5100, 0x5100, 0x7600, 0xA100},
    /* UP          */ {0x4800, 0x4800, 0x8D00, 0x9800},
    /* DOWN        */ {0x5000, 0x5000, 0x9100, 0xA000},
    /* LEFT        */ {0x4B00, 0x4B00, 0x7300, 0x9B00},
    /* RIGHT       */ {0x4D00, 0x4D00, 0x7400, 0x9D00},
    /* KP_BEGIN    */ {0x4C00, 0x4C00, 0x8F00, 0},
    /* F1          */ {0x3B00, 0x5400, 0x5E00, 0x6800},
    /* F2          */ {0x3C00, 0x5500, 0x5F00, 0x6900},
    /* F3          */ {0x3D00, 0x5600, 0x6000, 0x6A00},
    /* F4          */ {0x3E00, 0x5700, 0x6100, 0x6B00},
    /* F5          */ {0x3F00, 0x5800, 0x6200, 0x6C00},
    /* F6          */ {0x4000, 0x5900, 0x6300, 0x6D00},
    /* F7          */ {0x4100, 0x5A00, 0x6400, 0x6E00},
    /* F8          */ {0x4200, 0x5B00, 0x6500, 0x6F00},
    /* F9          */ {0x4300, 0x5C00, 0x6600, 0x7000},
    /* F10         */ {0x4400, 0x5D00, 0x6700, 0x7100},
    /* F11         */ {0x8500, 0x8700, 0x8900, 0x8B00},
    /* F12         */ {0x8600, 0x8800, 0x8A00, 0x8C00},
    /* KP_ENTER    */ {0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    /* KP_DIVIDE   */ {0x352F, 0x352F, 0x9500, 0xA400},
    /* KP_MULTIPLY */ {0x372A, 0x372A, 0x9600, 0x3700},
    /* KP_MINUS    */ {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    /* KP_PLUS     */ {0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    /* KP_DECIMAL  */ {0x532E, 0x5300, 0x9300, 0},
    // Keypad digits with Num Lock on; Shift gives the cursor key (Num Lock
    // inverted), Ctrl the Ctrl cursor key, Alt starts a character code entry.
    /* KP_0        */ {0x5230, 0x5200, 0x9200, 0},
    /* KP_1        */ {0x4F31, 0x4F00, 0x7500, 0},
    /* KP_2        */ {0x5032, 0x5000, 0x9100, 0},
    /* KP_3        */ {0x5133, 0x5100, 0x7600, 0},
    /* KP_4        */ {0x4B34, 0x4B00, 0x7300, 0},
    /* KP_5        */ {0x4C35, 0x4C00, 0x8F00, 0},
    /* KP_6        */ {0x4D36, 0x4D00, 0x7400, 0},
    /* KP_7        */ {0x4737, 0x4700, 0x7700, 0},
    /* KP_8        */ {0x4838, 0x4800, 0x8D00, 0},
    /* KP_9        */ {0x4939, 0x4900, 0x8400, 0},
};
static_assert(sizeof(SPECIAL_KEYS) / sizeof(SPECIAL_KEYS[0]) == static_cast<size_t>(KeyId::COUNT));

// One key of the US layout that types characters.
struct CharRow {
    uint8_t scan;
    char normal, shifted;
    uint16_t ctrl, alt;   // 0: no code
};

constexpr CharRow CHAR_KEYS[] = {
    {0x02, '1', '!', 0, 0x7800},      {0x03, '2', '@', 0x0300, 0x7900},
    {0x04, '3', '#', 0, 0x7A00},      {0x05, '4', '$', 0, 0x7B00},
    {0x06, '5', '%', 0, 0x7C00},      {0x07, '6', '^', 0x071E, 0x7D00},
    {0x08, '7', '&', 0, 0x7E00},      {0x09, '8', '*', 0, 0x7F00},
    {0x0A, '9', '(', 0, 0x8000},      {0x0B, '0', ')', 0, 0x8100},
    {0x0C, '-', '_', 0x0C1F, 0x8200}, {0x0D, '=', '+', 0, 0x8300},
    {0x10, 'q', 'Q', 0x1011, 0x1000}, {0x11, 'w', 'W', 0x1117, 0x1100},
    {0x12, 'e', 'E', 0x1205, 0x1200}, {0x13, 'r', 'R', 0x1312, 0x1300},
    {0x14, 't', 'T', 0x1414, 0x1400}, {0x15, 'y', 'Y', 0x1519, 0x1500},
    {0x16, 'u', 'U', 0x1615, 0x1600}, {0x17, 'i', 'I', 0x1709, 0x1700},
    {0x18, 'o', 'O', 0x180F, 0x1800}, {0x19, 'p', 'P', 0x1910, 0x1900},
    {0x1A, '[', '{', 0x1A1B, 0x1A00}, {0x1B, ']', '}', 0x1B1D, 0x1B00},
    {0x1E, 'a', 'A', 0x1E01, 0x1E00}, {0x1F, 's', 'S', 0x1F13, 0x1F00},
    {0x20, 'd', 'D', 0x2004, 0x2000}, {0x21, 'f', 'F', 0x2106, 0x2100},
    {0x22, 'g', 'G', 0x2207, 0x2200}, {0x23, 'h', 'H', 0x2308, 0x2300},
    {0x24, 'j', 'J', 0x240A, 0x2400}, {0x25, 'k', 'K', 0x250B, 0x2500},
    {0x26, 'l', 'L', 0x260C, 0x2600}, {0x27, ';', ':', 0, 0x2700},
    {0x28, '\'', '"', 0, 0x2800},     {0x29, '`', '~', 0, 0x2900},
    {0x2B, '\\', '|', 0x2B1C, 0x2B00},
    {0x2C, 'z', 'Z', 0x2C1A, 0x2C00}, {0x2D, 'x', 'X', 0x2D18, 0x2D00},
    {0x2E, 'c', 'C', 0x2E03, 0x2E00}, {0x2F, 'v', 'V', 0x2F16, 0x2F00},
    {0x30, 'b', 'B', 0x3002, 0x3000}, {0x31, 'n', 'N', 0x310E, 0x3100},
    {0x32, 'm', 'M', 0x320D, 0x3200}, {0x33, ',', '<', 0, 0x3300},
    {0x34, '.', '>', 0, 0x3400},      {0x35, '/', '?', 0, 0x3500},
    {0x39, ' ', ' ', 0x3920, 0x3920},
};
constexpr int CHAR_KEY_COUNT = sizeof(CHAR_KEYS) / sizeof(CHAR_KEYS[0]);

// ASCII character -> (row index + 1, shifted?) ; 0 = no key.
struct CharIndex {
    uint8_t row_plus_one;
    bool shifted;
};

constexpr std::array<CharIndex, 128> build_char_index() {
    std::array<CharIndex, 128> t{};
    for (int i = CHAR_KEY_COUNT - 1; i >= 0; --i) {
        const CharRow& r = CHAR_KEYS[i];
        t[static_cast<uint8_t>(r.shifted)] = {static_cast<uint8_t>(i + 1), true};
        t[static_cast<uint8_t>(r.normal)] = {static_cast<uint8_t>(i + 1), false};
    }
    return t;
}
constexpr std::array<CharIndex, 128> CHAR_INDEX = build_char_index();

uint16_t map_special(KeyId key, uint8_t mods) {
    const SpecialRow& r = SPECIAL_KEYS[static_cast<size_t>(key)];
    if (mods & MOD_ALT) return r.alt;
    if (mods & MOD_CTRL) return r.ctrl;
    if (mods & MOD_SHIFT) return r.shift;
    return r.normal;
}

uint16_t map_char(uint8_t mods, char32_t ch) {
    if (ch >= 0x80) {
        // No key on the US layout: only the plain character can be typed.
        if (mods & (MOD_ALT | MOD_CTRL)) return 0;
        uint8_t b = cp437_from_unicode(ch);
        return b >= 0x80 ? b : 0;
    }
    CharIndex ix = CHAR_INDEX[ch];
    if (ix.row_plus_one == 0) return 0;
    const CharRow& r = CHAR_KEYS[ix.row_plus_one - 1];
    if (mods & MOD_ALT) return r.alt;
    if (mods & MOD_CTRL) return r.ctrl;
    char c = (ix.shifted || (mods & MOD_SHIFT)) ? r.shifted : r.normal;
    return static_cast<uint16_t>(r.scan << 8 | static_cast<uint8_t>(c));
}

}  // namespace

uint16_t key_map(KeyId key, uint8_t mods, char32_t ch) {
    if (key == KeyId::CHAR) return map_char(mods, ch);
    if (key == KeyId::NONE || key >= KeyId::COUNT) return 0;
    return map_special(key, mods);
}

uint8_t key_scan_of_char(char32_t ch) {
    if (ch >= 0x80 || CHAR_INDEX[ch].row_plus_one == 0) return 0;
    return CHAR_KEYS[CHAR_INDEX[ch].row_plus_one - 1].scan;
}
