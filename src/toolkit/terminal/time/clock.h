#pragma once
// The clock: a tick of the PC's system timer, 65536 / 1193182 s (about 18.2 a
// second), counted from when the clock started, and the time of day that DOS
// would report from it, whose hundredths change at every tick. On a terminal a
// timerfd drives the ticks, read by the input pump; headless, a virtual clock
// that tests move by hand (headless_advance) or that waits move to the next
// tick at once.
#include <cstdint>

constexpr uint32_t PIT_CLOCK_HZ = 1193182;     // the interval timer's input clock
constexpr uint32_t TICK_PIT_COUNTS = 65536;    // one system timer tick
constexpr uint64_t TICK_NS = uint64_t{TICK_PIT_COUNTS} * 1'000'000'000 / PIT_CLOCK_HZ;   // 54925401 ns

struct DosTime {
    uint8_t hours;
    uint8_t minutes;
    uint8_t seconds;
    uint8_t hundredths;
};

struct ClockState {
    uint32_t ticks;              // ticks since the clock started
    uint32_t base_hundredths;    // time of day at the start (0 headless)
    uint64_t virtual_us;         // the headless clock
    int timer_fd;                // the terminal's tick source, -1 until needed
};

extern ClockState g_clock;

// Back to tick 0 and virtual time 0; closes the timerfd.
void clock_reset();

uint32_t clock_ticks();
// The time of day from the tick count, as DOS computes it (INT 21h AH=2Ch).
DosTime clock_time();
// Milliseconds for the input parser's timeouts: monotonic on a terminal, the
// virtual clock headless.
uint32_t clock_now_ms();
// When tick number n falls on the virtual clock, in microseconds.
uint64_t clock_tick_due_us(uint32_t n);
// The terminal's periodic tick timer, created and started on first use; -1
// when it cannot be made.
int clock_timer_fd();
