// The key queue, the shift flags and the break handling. The queue is filled
// by the input pump (keys decoded from the terminal, or injected headless) and
// read here; next_event and the item handlers take one key per call.
#include "toolkit/terminal/input/keyboard.h"

#include <linux/tiocl.h>
#include <sys/ioctl.h>

#include <cstring>
#include <string>

#include "toolkit/terminal/input/arrival.h"
#include "toolkit/terminal/input/input_modes.h"
#include "toolkit/terminal/input/keyboard_state.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/tty/terminal_io.h"

KeyboardState g_keyboard;


namespace {

// The Linux console's modifier state (TIOCLINUX subcode 6), in BIOS layout.
// The console numbers Ctrl as bit 2 and Alt as bit 3 like the BIOS does.
bool console_shift_flags(uint8_t& flags) {
    int fd = term_input_fd();
    if (fd < 0) return false;
    char arg = TIOCL_GETSHIFTSTATE;
    if (ioctl(fd, TIOCLINUX, &arg) != 0) return false;
    auto state = static_cast<uint8_t>(arg);
    flags = static_cast<uint8_t>((state & 0x01 ? SHIFT_LEFT : 0) | (state & 0x04 ? SHIFT_CTRL : 0) |
                                 (state & 0x08 ? SHIFT_ALT : 0));
    return true;
}

}  // namespace

void keyboard_reset() { g_keyboard = KeyboardState{}; }

bool kbd_push(uint16_t key_code) {
    if (g_keyboard.count == KBD_QUEUE_SIZE) {
        return false;
    }
    const size_t slot = (g_keyboard.head + g_keyboard.count) % KBD_QUEUE_SIZE;
    g_keyboard.queue[slot] = key_code;
    g_keyboard.arrival[slot] = arrival_take();
    ++g_keyboard.count;
    return true;
}

void kbd_modifier_set(uint8_t flags) { g_keyboard.modifier_flags = flags; }

bool kbd_modes_on() { return g_keyboard.modes_sent; }

bool kbd_break_is_off() { return g_keyboard.break_is_off; }

void kbd_modifier_change(uint8_t shift_bit, bool down) {
    if (down)
        g_keyboard.modifier_flags |= shift_bit;
    else
        g_keyboard.modifier_flags &= static_cast<uint8_t>(~shift_bit);
}

uint8_t kbd_shift_flags() {
    uint8_t flags = 0;
    if (term_is_linux_console() && console_shift_flags(flags)) return flags;
    return g_keyboard.modifier_flags;
}
