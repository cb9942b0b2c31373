// The input modes' bytes for the terminal's continue and restore texts.
#include "toolkit/terminal/input/input_modes.h"

#include <string>

#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/tty/terminal_io.h"

void input_modes_refresh() {
    std::string on;
    std::string off;
    if (mouse_reporting_on()) {
        on += MOUSE_REPORTING_ON;
        off += MOUSE_REPORTING_OFF;
    }
    if (kbd_modes_on()) {
        on += KEYBOARD_MODES_ON;
        off += KEYBOARD_MODES_OFF;
    }
    term_set_mode_bytes(on.data(), on.size(), off.data(), off.size());
}
