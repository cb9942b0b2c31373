// The keyboard calls that wait: they take in what the terminal sent through the
// input pump, which fills the key queue. Kept apart from the queue itself, which
// the pump writes into.
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/keyboard_state.h"
#include "toolkit/terminal/tty/terminal_io.h"

int16_t kbd_peek() {
    events_poll();
    // Keys typed before the terminal became too small wait until it is large again.
    return g_keyboard.count > 0 && !term_too_small() ? 0xFF : 0;
}

uint16_t kbd_read() {
    while (kbd_peek() == 0) events_wait(EventsWait::INPUT);
    uint16_t code = g_keyboard.queue[g_keyboard.head];
    g_keyboard.head = (g_keyboard.head + 1) % KBD_QUEUE_SIZE;
    --g_keyboard.count;
    return code;
}
