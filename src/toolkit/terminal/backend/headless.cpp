// The headless input back end: scripted input and a virtual clock. Nothing here
// touches a descriptor; waits return at once after moving the clock.
#include "toolkit/terminal/backend/headless.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "toolkit/terminal/time/clock.h"
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/time/tick.h"

namespace {

struct HeadlessState {
    std::vector<HeadlessTone> tones;
    std::deque<std::function<void()>> idle_steps;
};

HeadlessState g_headless;

// The virtual clock to target_us: each due tick at its own time, the parser's
// timeout checked before every tick and at the end.
void advance_to(uint64_t target_us) {
    for (;;) {
        uint64_t due = clock_tick_due_us(g_clock.ticks + 1);
        if (due > target_us) break;
        g_clock.virtual_us = due;
        input_check_timeout();
        tick_fire();
    }
    g_clock.virtual_us = std::max(g_clock.virtual_us, target_us);
    input_check_timeout();
}

}  // namespace

void headless_reset() {
    keyboard_reset();
    mouse_reset();
    events_reset();
    clock_reset();
    tick_reset();
    input_reset();
    g_headless = HeadlessState{};
}

void headless_push_key(uint16_t key_code) {
    g_events.idle_waits = 0;
    kbd_push(key_code);
}

void headless_push_bytes(const char* bytes, size_t n) {
    g_events.idle_waits = 0;
    input_feed(bytes, n);
}

void headless_push_mouse(uint16_t mask, int16_t x, int16_t y) {
    g_events.idle_waits = 0;
    mouse_driver_report(mask, x, y);
}

void headless_set_shift_flags(uint8_t flags) { g_keyboard.modifier_flags = flags; }

void headless_set_mouse_driver(bool present) { g_mouse.driver_present = present; }

void headless_advance(uint32_t ms) { advance_to(g_clock.virtual_us + uint64_t{ms} * 1000); }

uint32_t headless_now_ms() { return static_cast<uint32_t>(g_clock.virtual_us / 1000); }

void headless_on_idle(std::function<void()> step) { g_headless.idle_steps.push_back(std::move(step)); }

const std::vector<HeadlessTone>& headless_tones() { return g_headless.tones; }

void headless_log_tone(const HeadlessTone& tone) { g_headless.tones.push_back(tone); }

void headless_wait(bool for_input) {
    if (for_input && !g_headless.idle_steps.empty()) {
        std::function<void()> step = std::move(g_headless.idle_steps.front());
        g_headless.idle_steps.pop_front();
        step();
        return;
    }
    if (for_input && ++g_events.idle_waits > HEADLESS_STARVE_TICKS) {
        std::fprintf(stderr, "headless: the program waits for input that the test never supplies\n");
        std::abort();
    }
    uint64_t next = clock_tick_due_us(g_clock.ticks + 1);
    KeyParser& p = input_parser();
    if (parser_pending(p)) next = std::min<uint64_t>(next, uint64_t{parser_deadline(p)} * 1000);
    advance_to(next);
}
