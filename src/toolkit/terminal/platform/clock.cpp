// The tick counter and the DOS time of day built on it.
#include "toolkit/terminal/platform/clock.h"

#include "toolkit/terminal/platform/backend.h"

namespace {

constexpr uint64_t HUNDREDTHS_PER_DAY = 24ull * 60 * 60 * 100;

ClockState g_clock = {0, 0, 0};

uint64_t elapsed_hundredths(uint32_t ticks) { return uint64_t{ticks} * TICK_PIT_COUNTS * 100 / PIT_CLOCK_HZ; }

}  // namespace

void clock_reset() { g_clock = ClockState{0, 0, 0}; }

void clock_start() {
    const Backend& b = backend();
    uint64_t now = b.now_us();
    uint64_t counted = clock_tick_due_us(g_clock.ticks);
    g_clock.start_us = now >= counted ? now - counted : 0;
    // The time of day now, less what the ticks counted so far already say.
    uint64_t elapsed = elapsed_hundredths(g_clock.ticks) % HUNDREDTHS_PER_DAY;
    g_clock.base_hundredths =
        static_cast<uint32_t>((b.time_of_day() + HUNDREDTHS_PER_DAY - elapsed) % HUNDREDTHS_PER_DAY);
}

uint32_t clock_ticks() { return g_clock.ticks; }

DosTime clock_time() {
    uint64_t t = (g_clock.base_hundredths + elapsed_hundredths(g_clock.ticks)) % HUNDREDTHS_PER_DAY;
    return DosTime{static_cast<uint8_t>(t / 360000), static_cast<uint8_t>(t / 6000 % 60),
                   static_cast<uint8_t>(t / 100 % 60), static_cast<uint8_t>(t % 100)};
}

uint32_t clock_now_ms() { return static_cast<uint32_t>(backend().now_us() / 1000); }

uint64_t clock_tick_due_us(uint32_t n) { return uint64_t{n} * TICK_PIT_COUNTS * 1'000'000 / PIT_CLOCK_HZ; }

uint32_t clock_ticks_due() {
    uint64_t now = backend().now_us();
    if (now <= g_clock.start_us) return 0;
    // n is due when clock_tick_due_us(n) has passed; the division gives n or
    // one less (the due times are rounded down to whole microseconds).
    uint64_t elapsed = now - g_clock.start_us;
    auto n = static_cast<uint32_t>(elapsed * PIT_CLOCK_HZ / (uint64_t{TICK_PIT_COUNTS} * 1'000'000));
    while (clock_tick_due_us(n + 1) <= elapsed) ++n;
    return n;
}

int64_t clock_until_next_tick_us() {
    uint64_t due = g_clock.start_us + clock_tick_due_us(g_clock.ticks + 1);
    uint64_t now = backend().now_us();
    return due > now ? static_cast<int64_t>(due - now) : 0;
}

void clock_set_ticks(uint32_t ticks) { g_clock.ticks = ticks; }

void clock_skip_ticks(uint32_t n) { g_clock.ticks += n; }
