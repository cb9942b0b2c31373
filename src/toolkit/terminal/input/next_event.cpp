// next_event: one pass takes the earlier of the mouse ring's and the key
// queue's first entries, else looks at the shift flags and the clock. Between
// passes it never spins: it sleeps in the input pump until a byte, a resize or
// a clock tick arrives.
#include "toolkit/terminal/input/next_event.h"

#include "toolkit/terminal/input/arrival.h"
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/input/events_state.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/keyboard_state.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/time/tick.h"
#include "toolkit/terminal/tty/terminal_io.h"

EventsState g_events;

namespace {

LiveClockHook g_live_clock = nullptr;

// Past this the counter restarts at 4, so it never wraps below the repeat threshold.
constexpr uint16_t HELD_COUNTER_LIMIT = 0xFFF0;
constexpr uint16_t REPEAT_AFTER = 3;

enum class Pass { EVENT, AGAIN, NOTHING };

// While the left button is held the waits wake at every tick, for the repeats.
void set_button_held(bool held) {
    g_events.button_held = held ? -1 : 0;
    tick_need(TICK_NEED_HELD_BUTTON, held);
}

Pass mouse_pass(RunResult* event) {
    MouseEntry entry{};
    if (!mouse_ring_take(entry)) return Pass::NOTHING;
    // The driver reports text positions in units of 8 (arithmetic shift).
    auto column = static_cast<int16_t>(entry.x >> 3);
    auto row = static_cast<int16_t>(entry.y >> 3);
    if (column == g_events.last_column && row == g_events.last_row && entry.type == EV_MOVE)
        return Pass::AGAIN;   // a move inside the same cell is not reported
    g_events.last_column = column;
    g_events.last_row = row;
    event->column = column;
    event->row = row;
    event->code = static_cast<int16_t>(entry.type);
    set_button_held(false);
    if (entry.type == EV_LEFT_UP) event->held = 0;
    if (entry.type == EV_LEFT_DOWN) {
        set_button_held(true);
        g_events.held_counter = 0;
        g_events.repeat_tick = clock_ticks();
        event->held = HELD_DOWN;
    }
    return Pass::EVENT;
}

// True when a key waits that came before the first mouse event waiting (or no
// mouse event waits).
bool key_comes_first() {
    if (g_keyboard.count == 0) return false;
    const MouseEntry* mouse = mouse_ring_front();
    return mouse == nullptr || arrival_before(g_keyboard.arrival[g_keyboard.head], mouse->arrival);
}

void clock_pass(int16_t window, RunResult* event) {
    uint8_t flags = kbd_shift_flags();
    if ((flags ^ g_events.last_shift_flags) & SHIFT_ALT) {
        g_events.last_shift_flags = flags;
        if (flags & SHIFT_ALT) {
            event->code = EV_KEY;
            event->key = KEY_ALT_ALONE;
            return;
        }
    }
    g_events.last_shift_flags = flags;
    DosTime now = clock_time();
    if (now.hundredths != g_events.last_hundredths) {
        ++g_events.held_counter;
        g_events.last_hundredths = now.hundredths;
        if (now.seconds != g_events.last_seconds) {
            g_events.last_seconds = now.seconds;
            if (g_live_clock != nullptr) g_live_clock(window);
        }
    }
    // One repeat per clock tick: a caller that asks again within the same tick
    // waits for the next one instead of racing through a list.
    if (g_events.button_held == -1 && g_events.held_counter > REPEAT_AFTER &&
        clock_ticks() != g_events.repeat_tick) {
        g_events.repeat_tick = clock_ticks();
        event->code = EV_REPEAT;
    }
    if (g_events.held_counter > HELD_COUNTER_LIMIT) g_events.held_counter = REPEAT_AFTER + 1;
}

}  // namespace

void events_reset() {
    g_events = EventsState{};
    g_live_clock = nullptr;
}

void next_event_take_shift_flags(uint8_t flags) { g_events.last_shift_flags = flags; }

void next_event_set_live_clock_hook(LiveClockHook hook) { g_live_clock = hook; }

void next_event(int16_t window, RunResult* event) {
    event->code = 0;
    event->key = 0;
    // Take in what came since the last call; after that every wait takes in
    // what woke it, so a pass needs no poll of its own.
    events_poll();
    for (;;) {
        // Nothing is delivered while the screen is hidden behind the notice
        // that the terminal is too small; a held button stops repeating.
        if (term_too_small()) {
            set_button_held(false);
            events_wait(EventsWait::INPUT);
            continue;
        }
        Pass pass = Pass::NOTHING;
        if (key_comes_first()) {
            event->code = EV_KEY;
            event->key = kbd_read();
        } else {
            pass = mouse_pass(event);
            if (pass == Pass::NOTHING) clock_pass(window, event);
        }
        if (event->code != 0) break;
        if (pass == Pass::NOTHING) events_wait(EventsWait::INPUT);
    }
}
