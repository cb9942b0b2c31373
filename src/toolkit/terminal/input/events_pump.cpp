// The input pump over poll(). Each wake handles the tick timer first (so the
// clock is current when the bytes of the same wake are read), then a resize,
// then the terminal's bytes, then the parser's Esc timeout.
#include "toolkit/terminal/input/events_pump.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "toolkit/terminal/time/clock.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/key_mapper.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/tty/terminal_io.h"
#include "toolkit/terminal/time/tick.h"

namespace {

// Ticks that piled up while the process was held (stopped, swapped out) count
// on the clock, but only this many run the busy step and the flush.
constexpr uint64_t TICK_CATCH_UP_LIMIT = 64;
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
    bool input_closed = false;   // the tty hung up: it is not polled again
};

PumpState g_pump;

void run_timer(int fd) {
    uint64_t expirations = 0;
    if (read(fd, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations)) return;
    uint64_t run = std::min(expirations, TICK_CATCH_UP_LIMIT);
    g_clock.ticks += static_cast<uint32_t>(expirations - run);
    for (uint64_t i = 0; i < run; ++i) tick_fire();
}

void read_input(int fd) {
    char buffer[READ_CHUNK];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        input_feed(buffer, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR && errno != EWOULDBLOCK)) {
        // The terminal is gone. Stop polling it (it would wake us forever) and
        // end the way a hang-up ends the program: the terminal's handler
        // restores what it can and the signal takes its course.
        g_pump.input_closed = true;
        raise(SIGHUP);
    }
}

// One poll of the terminal's descriptors; timeout_ms -1 waits for any of them.
void pump_terminal(int timeout_ms) {
    pollfd fds[3];
    nfds_t count = 0;
    int timer = clock_timer_fd();
    int input = g_pump.input_closed ? -1 : term_input_fd();
    int resize = term_resize_fd();
    for (int fd : {timer, resize, input})
        if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    if (count == 0) return;
    if (poll(fds, count, timeout_ms) > 0) {
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == timer) run_timer(timer);
            else if (fds[i].fd == resize) term_handle_resize();
            else read_input(input);
        }
    }
    input_check_timeout();
}

}  // namespace

KeyParser& input_parser() {
    if (!g_pump.parser_ready) {
        parser_init(g_pump.parser, deliver, nullptr);
        g_pump.parser_ready = true;
    }
    return g_pump.parser;
}

void input_reset() {
    parser_reset(input_parser());
    g_pump.input_closed = false;
}

void input_feed(const char* bytes, size_t n) { parser_feed(input_parser(), bytes, n, clock_now_ms()); }

void input_check_timeout() { parser_check_timeout(input_parser(), clock_now_ms()); }

void events_poll() {
    if (term_backend() == TermBackend::TERMINAL)
        pump_terminal(0);
    else
        input_check_timeout();
}

void events_wait(EventsWait why) {
    term_flush();
    if (term_backend() != TermBackend::TERMINAL) {
        headless_wait(why == EventsWait::INPUT);
        return;
    }
    int timeout = -1;
    KeyParser& p = input_parser();
    if (parser_pending(p)) {
        uint32_t left = parser_deadline(p) - clock_now_ms();
        timeout = left > PARSER_ESC_TIMEOUT_MS ? 0 : static_cast<int>(left);
    }
    pump_terminal(timeout);
}
