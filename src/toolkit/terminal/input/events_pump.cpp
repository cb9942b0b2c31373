// The input pump over the back end's wait. Each wake feeds the bytes that came,
// resolves the Esc timeout and runs the ticks that fell due meanwhile.
#include "toolkit/terminal/input/events_pump.h"

#include <algorithm>

#include "toolkit/terminal/platform/backend.h"
#include "toolkit/terminal/input/key_mapper.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/time/tick.h"
#include "toolkit/terminal/tty/terminal_io.h"

namespace {

constexpr size_t READ_CHUNK = 4096;

void deliver(void* /*context*/, const ParsedInput& in) {
    // While the terminal is too small the screen is hidden behind the notice:
    // keys and clicks made blind are dropped, not kept for the dialog that comes
    // back (a blind Enter would confirm it). A drag in progress is abandoned.
    if (in.kind != ParsedInput::MODIFIER && term_too_small()) {
        mouse_release_all();
        return;
    }
    switch (in.kind) {
    case ParsedInput::KEY:
        if (uint16_t code = key_map(in.key, in.mods, in.ch); code != 0) kbd_push(code);
        break;
    case ParsedInput::MOUSE:
        mouse_terminal_report(in.button, in.column, in.row, in.release);
        break;
    case ParsedInput::MODIFIER:
        kbd_modifier_change(in.shift_bit, in.down);
        break;
    }
}

struct PumpState {
    KeyParser parser;
    bool parser_ready = false;
};

PumpState g_pump;

KeyParser& pump_parser() {
    if (!g_pump.parser_ready) {
        parser_init(g_pump.parser, deliver, nullptr);
        g_pump.parser_ready = true;
    }
    return g_pump.parser;
}

// One wait of the back end, then everything it brought.
void pump(int64_t timeout_us, bool for_input) {
    char bytes[READ_CHUNK];
    size_t n = backend().wait(timeout_us, for_input, bytes, sizeof bytes);
    tick_run_due();
    if (n > 0) input_feed(bytes, n);
    input_check_timeout();
}

}  // namespace

const KeyParser& input_parser() { return pump_parser(); }

void input_reset() { parser_reset(pump_parser()); }

void input_feed(const char* bytes, size_t n) { parser_feed(pump_parser(), bytes, n, clock_now_ms()); }

void input_check_timeout() { parser_check_timeout(pump_parser(), clock_now_ms()); }

void events_poll() { pump(0, false); }

int64_t events_wait_timeout_us(EventsWait why) {
    int64_t timeout = -1;
    if (why == EventsWait::TICK || tick_needed()) timeout = clock_until_next_tick_us();
    KeyParser& p = pump_parser();
    if (parser_pending(p)) {
        uint32_t left = parser_deadline(p) - clock_now_ms();
        int64_t esc = left > PARSER_ESC_TIMEOUT_MS ? 0 : int64_t{left} * 1000;
        timeout = timeout < 0 ? esc : std::min(timeout, esc);
    }
    return timeout;
}

void events_wait(EventsWait why) {
    term_flush();
    pump(events_wait_timeout_us(why), why == EventsWait::INPUT);
}
