#pragma once
// The clock: a tick of the PC's system timer, 65536 / 1193182 s (about 18.2 a
// second), counted from when the clock started, and the time of day that DOS
// would report from it, whose hundredths change at every tick. The ticks fall
// due on the back end's time (a monotonic clock on a terminal, the virtual
// clock headless); the waits run those that are due when they wake, so no
// timer runs while nothing needs ticks.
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
    uint32_t ticks;              // ticks run since the clock started
    uint32_t base_hundredths;    // time of day at tick 0
    uint64_t start_us;           // the back end's time of tick 0
};

// Back to tick 0 at time 0.
void clock_reset();
// The clock goes on from its tick count on the back end's time and time of day
// (run when a back end is chosen).
void clock_start();

uint32_t clock_ticks();
// The time of day from the tick count, as DOS computes it (INT 21h AH=2Ch).
DosTime clock_time();
// Milliseconds for the input parser's timeouts, on the back end's time.
uint32_t clock_now_ms();
// When tick number n falls, in microseconds after tick 0.
uint64_t clock_tick_due_us(uint32_t n);
// The ticks that have fallen due by now (ticks run may lag behind).
uint32_t clock_ticks_due();
// Microseconds from now until the tick after the last one run is due; 0 when
// it is due already.
int64_t clock_until_next_tick_us();

// Tests: the tick count set directly (the time of day follows it).
void clock_set_ticks(uint32_t ticks);
// Counts ticks that passed without being run (the process was held up).
void clock_skip_ticks(uint32_t n);
