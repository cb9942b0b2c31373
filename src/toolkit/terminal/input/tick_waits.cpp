// The waits counted in ticks. They sleep in the input pump until the next tick
// rather than reading the clock in a loop, so keys typed meanwhile are still
// taken in and a busy indicator still turns.
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/time/tick.h"

void wait_tick() {
    uint32_t start = clock_ticks();
    while (clock_ticks() == start) events_wait(EventsWait::TICK);
}

void delay_ticks(uint16_t n) {
    uint32_t seen = clock_ticks();
    while (n > 0) {
        events_wait(EventsWait::TICK);
        uint32_t now = clock_ticks();
        // Ticks run together (the process was held up) all count.
        uint32_t passed = now - seen;
        n = passed >= n ? 0 : static_cast<uint16_t>(n - passed);
        seen = now;
    }
}
