// The key legend table: what is printed on each key of the PC keyboard, by scan
// code. Keys without a single printed character (Esc, Backspace, Tab, Enter,
// the shift keys, the function and keypad keys) show ".".
#include "toolkit/terminal/input/key_legend.h"

namespace {

constexpr std::array<uint16_t, KEY_LEGEND_SIZE> build_legend() {
    std::array<uint16_t, KEY_LEGEND_SIZE> t{};
    for (auto& e : t) e = '.';
    struct Run { uint8_t first; const char* chars; };
    constexpr Run runs[] = {
        {0x02, "1234567890-="},
        {0x10, "QWERTYUIOP[]"},
        {0x1E, "ASDFGHJKL;\"`"},
        {0x2B, "\\ZXCVBNM,./"},
        {0x37, "*"},
        {0x39, " "},
    };
    for (const Run& r : runs)
        for (int i = 0; r.chars[i] != 0; ++i) t[r.first + i] = static_cast<uint8_t>(r.chars[i]);
    return t;
}

}  // namespace

const std::array<uint16_t, KEY_LEGEND_SIZE> KEY_LEGEND = build_legend();

uint16_t key_legend(uint16_t scan) {
    return scan < KEY_LEGEND_SIZE ? KEY_LEGEND[scan] : uint16_t{'.'};
}
