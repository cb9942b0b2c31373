// The headless back end: scripted input and a virtual clock. Nothing here
// touches a descriptor; waits return at once after moving the clock.
#include "toolkit/terminal/backend/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "toolkit/terminal/platform/backend.h"
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/input/input_modes.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/input/mouse_state.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/time/tick.h"

namespace {

// All the back end's state in one place, so headless_reset can put all of it back at once by
// assigning a default-built value.
struct HeadlessState {
    uint64_t virtual_us = 0;
    std::vector<HeadlessTone> tones;
    std::deque<std::function<void()>> idle_steps;
    uint32_t idle_waits = 0;   // waits for input in a row with nothing supplied
    std::string written;
};

HeadlessState g_headless;

// The virtual clock to target_us: each due tick at its own time, the parser's
// timeout checked before every tick and at the end.
void advance_to(uint64_t target_us) {
    // Each pass moves the clock to the next tick's due time and runs that tick, with the Esc
    // timeout checked first; the loop ends once the next tick would fall past target_us.
    for (;;) {
        uint64_t due = g_headless.virtual_us + static_cast<uint64_t>(clock_until_next_tick_us());
        if (due > target_us) break;
        g_headless.virtual_us = due;
        input_check_timeout();
        tick_run_due();
    }
    // max keeps the clock from ever going back, even when a tick already took it past target_us.
    g_headless.virtual_us = std::max(g_headless.virtual_us, target_us);
    input_check_timeout();
}

uint64_t now_us() { return g_headless.virtual_us; }

// Virtual time 0 is midnight.
uint32_t time_of_day() { return static_cast<uint32_t>(g_headless.virtual_us / 10'000 % (24ull * 60 * 60 * 100)); }

// A timeout of 0 is a poll: it returns at once, with no idle step and no clock movement. The byte
// buffer is never filled, so every call reports 0 bytes read.
size_t wait(int64_t timeout_us, bool for_input, char*, size_t) {
    if (timeout_us == 0) return 0;
    // A queued step stands in for the time that would pass, so the clock does not move on this
    // wait.
    if (for_input && !g_headless.idle_steps.empty()) {
        std::function<void()> step = std::move(g_headless.idle_steps.front());
        g_headless.idle_steps.pop_front();
        step();
        return 0;
    }
    // Only waits for input with no idle step left count towards the limit, and each
    // headless_push_* call resets the count.
    if (for_input && ++g_headless.idle_waits > HEADLESS_STARVE_TICKS) {
        std::fprintf(stderr, "headless: the program waits for input that the test never supplies\n");
        std::abort();
    }
    // A wait without a limit (negative timeout) goes to the next tick, and always at least 1 us
    // on, so the clock always moves.
    uint64_t wait_us = timeout_us > 0 ? static_cast<uint64_t>(timeout_us)
                                      : static_cast<uint64_t>(std::max<int64_t>(clock_until_next_tick_us(), 1));
    advance_to(g_headless.virtual_us + wait_us);
    return 0;
}

void write(const char* bytes, size_t n) { g_headless.written.append(bytes, n); }

// Turning the tone on appends an entry with duration 0; turning it off sets the last entry's
// duration from its start time; turning it off with an empty log does nothing.
void tone(bool on, uint16_t frequency, uint16_t ticks) {
    uint32_t now_ms = headless_now_ms();
    if (on) {
        g_headless.tones.push_back({frequency, ticks, now_ms, 0});
    } else if (!g_headless.tones.empty()) {
        g_headless.tones.back().duration_ms = now_ms - g_headless.tones.back().start_ms;
    }
}

constexpr Backend HEADLESS_BACKEND = {now_us, time_of_day, wait, write, tone};

}  // namespace

const Backend& headless_backend() { return HEADLESS_BACKEND; }

// The input modules are reset first. The back end is chosen and the clock started last, once the
// virtual time is back at 0.
void headless_reset() {
    keyboard_reset();
    mouse_reset();
    events_reset();
    clock_reset();
    tick_reset();
    input_reset();
    input_modes_reset();
    g_headless = HeadlessState{};
    backend_use(HEADLESS_BACKEND);
    clock_start();
}

void headless_push_key(uint16_t key_code) {
    // Supplying input restarts the starvation count.
    g_headless.idle_waits = 0;
    kbd_push(key_code);
}

void headless_push_bytes(const char* bytes, size_t n) {
    g_headless.idle_waits = 0;
    input_feed(bytes, n);
}

void headless_push_mouse(uint16_t mask, int16_t x, int16_t y) {
    g_headless.idle_waits = 0;
    mouse_driver_report(mask, x, y);
}

void headless_set_shift_flags(uint8_t flags) { kbd_modifier_set(flags); }

void headless_set_mouse_driver(bool present) { g_mouse.driver_present = present; }

// Converts milliseconds to microseconds: 55 ms moves the clock 55000 us and runs every tick due on
// the way.
void headless_advance(uint32_t ms) { advance_to(g_headless.virtual_us + uint64_t{ms} * 1000); }

// Truncates: at 1999 us this gives 1.
uint32_t headless_now_ms() { return static_cast<uint32_t>(g_headless.virtual_us / 1000); }

// Each queued step is used by exactly one wait for input, in the order queued.
void headless_on_idle(std::function<void()> step) { g_headless.idle_steps.push_back(std::move(step)); }

const std::vector<HeadlessTone>& headless_tones() { return g_headless.tones; }

const std::string& headless_written() { return g_headless.written; }
