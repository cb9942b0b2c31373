// The input modes' bytes for the terminal's continue and restore texts.
#include "toolkit/terminal/input/input_modes.h"

#include <string>

#include "toolkit/terminal/tty/terminal_io.h"

namespace {

// Bit set of the InputMode values now on; both byte texts are rebuilt from it on each change.
uint8_t g_modes_on = 0;

struct ModeBytes {
    uint8_t mode;
    const char* on;
    const char* off;
};

constexpr ModeBytes MODE_BYTES[] = {
    {INPUT_MODE_MOUSE, MOUSE_REPORTING_ON, MOUSE_REPORTING_OFF},
    {INPUT_MODE_KEYBOARD, KEYBOARD_MODES_ON, KEYBOARD_MODES_OFF},
};

}  // namespace

void input_mode_set(uint8_t mode, bool on) {
    // Setting a mode already on, or clearing one already off, changes nothing but still resends
    // the texts.
    g_modes_on = on ? (g_modes_on | mode) : (g_modes_on & static_cast<uint8_t>(~mode));
    std::string on_bytes;
    std::string off_bytes;
    for (const ModeBytes& m : MODE_BYTES) {
        if (g_modes_on & m.mode) {
            on_bytes += m.on;
            off_bytes += m.off;
        }
    }
    // With no mode on, both texts are passed empty.
    term_set_mode_bytes(on_bytes.data(), on_bytes.size(), off_bytes.data(), off_bytes.size());
}

// Clears the set only; the texts held by the terminal layer are not rebuilt here.
void input_modes_reset() { g_modes_on = 0; }
