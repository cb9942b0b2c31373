// The tick counter and the DOS time of day built on it.
#include "toolkit/terminal/time/clock.h"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include "toolkit/terminal/tty/terminal_io.h"

// The start state: tick 0, base time 0, virtual time 0 and no timer (-1); clock_reset goes back to
// this same state and closes any open timer first.
ClockState g_clock = {0, 0, 0, -1};

namespace {

constexpr uint64_t HUNDREDTHS_PER_DAY = 24ull * 60 * 60 * 100;

uint32_t local_time_hundredths() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return static_cast<uint32_t>((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100 +
                                 now.tv_nsec / 10'000'000);
}

}  // namespace

void clock_reset() {
    if (g_clock.timer_fd >= 0) close(g_clock.timer_fd);
    g_clock = ClockState{0, 0, 0, -1};
}

uint32_t clock_ticks() { return g_clock.ticks; }

DosTime clock_time() {
    // Hundredths since the start, rounded down: 18 ticks give 18 * 65536 * 100 / 1193182 = 98. The
    // product is taken in 64 bits so it cannot overflow.
    uint64_t elapsed = uint64_t{g_clock.ticks} * TICK_PIT_COUNTS * 100 / PIT_CLOCK_HZ;
    uint64_t t = (g_clock.base_hundredths + elapsed) % HUNDREDTHS_PER_DAY;
    return DosTime{static_cast<uint8_t>(t / 360000), static_cast<uint8_t>(t / 6000 % 60),
                   static_cast<uint8_t>(t / 100 % 60), static_cast<uint8_t>(t % 100)};
}

uint32_t clock_now_ms() {
    if (term_backend() != TermBackend::TERMINAL) return static_cast<uint32_t>(g_clock.virtual_us / 1000);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1'000'000);
}

// Tick 1 falls due at 65536 * 1,000,000 / 1193182 = 54925 us, rounded down.
uint64_t clock_tick_due_us(uint32_t n) { return uint64_t{n} * TICK_PIT_COUNTS * 1'000'000 / PIT_CLOCK_HZ; }

int clock_timer_fd() {
    // Only the first call creates the timer; later calls return the cached fd.
    if (g_clock.timer_fd >= 0) return g_clock.timer_fd;
    int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0) return -1;
    itimerspec period{};
    period.it_interval.tv_sec = 0;
    period.it_interval.tv_nsec = static_cast<long>(TICK_NS);
    // The first expiry comes one tick after creation, then once every tick.
    period.it_value = period.it_interval;
    if (timerfd_settime(fd, 0, &period, nullptr) != 0) {
        close(fd);
        return -1;
    }
    g_clock.timer_fd = fd;
    // The time of day now, less what the ticks counted so far already say.
    uint64_t elapsed = uint64_t{g_clock.ticks} * TICK_PIT_COUNTS * 100 / PIT_CLOCK_HZ % HUNDREDTHS_PER_DAY;
    // Adding a whole day before subtracting keeps the unsigned sum from going below zero. The base
    // is chosen so that base plus the elapsed ticks gives the time of day now, modulo one day.
    g_clock.base_hundredths =
        static_cast<uint32_t>((local_time_hundredths() + HUNDREDTHS_PER_DAY - elapsed) % HUNDREDTHS_PER_DAY);
    return fd;
}
