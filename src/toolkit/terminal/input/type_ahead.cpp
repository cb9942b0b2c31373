// Dropping the input typed ahead of a question, over the key queue, the mouse
// ring and driver, next_event's held button and the terminal's unread bytes.
#include "toolkit/terminal/input/type_ahead.h"

#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/input/events_state.h"
#include "toolkit/terminal/input/keyboard_state.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/input/mouse_state.h"
#include "toolkit/terminal/time/tick.h"
#include "toolkit/terminal/tty/terminal_io.h"

namespace {

constexpr size_t READ_CHUNK = 4096;
// A terminal that never stops sending (a key held down) still lets the drop end.
constexpr int READS_MAX = 64;

}  // namespace

void input_drop_typed_ahead() {
    // The terminal's unread bytes are taken in just before the screen goes out:
    // a byte that comes later may answer what the user sees, and is kept. They
    // go through the parser so that modifier keys and mouse buttons keep their
    // true state; the keys and clicks they make are dropped below.
    char bytes[READ_CHUNK];
    for (int i = 0; i < READS_MAX; ++i) {
        size_t n = term_read_unread(bytes, sizeof bytes);
        if (n == 0) break;
        input_feed(bytes, n);
    }
    term_flush();

    g_keyboard.head = 0;
    g_keyboard.count = 0;
    g_mouse.read_index = g_mouse.write_index;
    mouse_release_all();
    g_events.button_held = 0;
    tick_need(TICK_NEED_HELD_BUTTON, false);
    input_reset();
}
