#pragma once
// The colour attribute tables the set-up chooses from: for each adapter family a
// table of 8 colour schemes of 11 roles (88 bytes, scheme s role r at s * 11 + r)
// and a set of 8 menu attributes. The values are the stored attribute bytes.
#include <array>
#include <cstdint>

constexpr int SCHEME_COUNT = 8;
constexpr int SCHEME_ROLES = 11;

// Roles of a colour scheme, as the forms use them.
enum SchemeRole : uint8_t {
    ROLE_FRAME = 0,
    ROLE_TITLE = 1,
    ROLE_WINDOW = 2,          // window text and background
    ROLE_SECTION = 3,
    ROLE_LABEL = 4,
    ROLE_VALUE = 5,           // item values and push buttons
    ROLE_CUR_SECTION = 6,
    ROLE_CUR_LABEL = 7,
    ROLE_CUR_VALUE = 8,
    ROLE_FOCUS_BAR = 9,
    ROLE_HOTKEY = 10,         // only its foreground and blink bits are used
};

using SchemeTable = std::array<uint8_t, SCHEME_COUNT * SCHEME_ROLES>;
using MenuAttributes = std::array<uint8_t, 8>;

// EGA and VGA: bit 7 is a bright background (the set-up turns blinking off).
extern const SchemeTable SCHEMES_EGA_VGA;
// CGA-class colour adapters: bit 7 blinks, so only backgrounds 0-7 are used.
extern const SchemeTable SCHEMES_CGA;
extern const SchemeTable SCHEMES_MONO;

extern const MenuAttributes MENU_ATTRS_EGA_VGA;
extern const MenuAttributes MENU_ATTRS_CGA;
extern const MenuAttributes MENU_ATTRS_MONO;

// Status line attributes and the shadow attribute the set-up stores.
constexpr uint8_t STATUS_ATTR_CGA = 0x1B;
constexpr uint8_t STATUS_ATTR_EGA_VGA = 0x9B;
constexpr uint8_t STATUS_ATTR_MONO = 0x70;
constexpr uint8_t SHADOW_ATTR = 0x07;

// Role r of scheme s of a 88-byte table.
inline uint8_t scheme_attr(const uint8_t* table, int scheme, int role) {
    return table[scheme * SCHEME_ROLES + role];
}
