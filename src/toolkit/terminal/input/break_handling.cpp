// break_off and break_restore: the toolkit's start-up and shut-down steps for
// the keyboard. Ctrl-C and the like need nothing here (raw mode turned the
// terminal's signals off); the terminal is asked for unambiguous key reports,
// and next_event learns the shift flags as they are at start.
#include <cstring>

#include "toolkit/terminal/platform/backend.h"
#include "toolkit/terminal/input/input_modes.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/keyboard_state.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/tty/terminal_io.h"

void break_off() {
    g_keyboard.break_is_off = true;
    // The Linux console knows neither protocol; its modifier state is read directly.
    if (!term_is_linux_console() && !g_keyboard.modes_sent) {
        backend().write(KEYBOARD_MODES_ON, std::strlen(KEYBOARD_MODES_ON));
        g_keyboard.modes_sent = true;
        input_mode_set(INPUT_MODE_KEYBOARD, g_keyboard.modes_sent);
    }
    next_event_take_shift_flags(kbd_shift_flags());
}

void break_restore() {
    g_keyboard.break_is_off = false;
    if (g_keyboard.modes_sent) {
        backend().write(KEYBOARD_MODES_OFF, std::strlen(KEYBOARD_MODES_OFF));
        g_keyboard.modes_sent = false;
        input_mode_set(INPUT_MODE_KEYBOARD, g_keyboard.modes_sent);
    }
}
