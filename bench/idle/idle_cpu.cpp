// Measures what a waiting form costs, on a real pseudo-terminal with mouse
// reporting, the keyboard modes and the busy hook on as in a running program:
//   1. next_event waiting for a key for about five seconds: the times the
//      process was woken (voluntary context switches; target 0 a second) and
//      its CPU time (getrusage) against the wall time;
//   2. the left button held for about three seconds: the CPU time (target
//      below 2 % of one core) and the EV_REPEAT rate against the clock's
//      18.2 ticks a second.
// The measured side runs in a child on the end-to-end harness's pseudo-terminal;
// this process plays the terminal: it types a key when the idle time is up, then
// holds the button and lets it go.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "harness.h"

#include "figure_line.h"

#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/input/events.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/tty/terminal_io.h"
#include "toolkit/terminal/time/tick.h"
#include "toolkit/terminal/tty/tty.h"

namespace {

constexpr double IDLE_SECONDS = 5.0;
constexpr double HOLD_SECONDS = 3.0;
constexpr double TARGET_PERCENT = 1.0;
constexpr double HELD_TARGET_PERCENT = 2.0;
constexpr double TICKS_PER_SECOND = 1193182.0 / 65536.0;

double seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9; }

double now_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return seconds(t);
}

// User plus system time as getrusage reports it. Kernels that account CPU
// time by sampling at their own tick charge a whole tick to a process that
// happens to run at it, so short regular wake-ups can read high here.
double rusage_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The scheduler's own count of the time the process ran, to the nanosecond.
double scheduler_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return seconds(t);
}

// The process's voluntary context switches: each is one sleep and wake.
long wake_ups() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    long n = 0;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &n) == 1) break;
    std::fclose(f);
    return n;
}

void no_busy_step() {}

}  // namespace

// The measured side, in the child on the pty: waits as a running form does and
// writes its report to report_fd.
int measure(int report_fd) {
    TtyEnvironment env{"xterm-256color", "", true, false};
    if (!tty_open_fds(dup(STDIN_FILENO), dup(STDOUT_FILENO), env)) {
        dprintf(report_fd, "bench_idle: the terminal layer did not open the pty\n");
        return 1;
    }
    // As a running form has it: mouse reporting, keyboard modes, the tick hook.
    mousedrv_reset();
    mousedrv_swap_handler(0xFF, mousedrv_callback, nullptr, nullptr);
    break_off();
    tick_set_busy_hook(no_busy_step);
    tick_hook_install();

    double wall_start = now_seconds();
    double cpu_start = rusage_seconds();
    double sched_start = scheduler_seconds();
    long wakes_start = wake_ups();
    RunResult ev{};
    do {
        next_event(100, &ev);
    } while (!(ev.code == EV_KEY && ev.key == 0x1071));
    double wall = now_seconds() - wall_start;
    double cpu = rusage_seconds() - cpu_start;
    double sched = scheduler_seconds() - sched_start;
    long wakes = wake_ups() - wakes_start;

    // The button held: repeats come once a tick until it is let go.
    double hold_start = now_seconds();
    double hold_sched_start = scheduler_seconds();
    long repeats = 0;
    do {
        next_event(100, &ev);
        if (ev.code == EV_REPEAT) ++repeats;
    } while (!(ev.code == EV_KEY && ev.key == 0x1071));
    double hold_wall = now_seconds() - hold_start;
    double hold_sched = scheduler_seconds() - hold_sched_start;

    tick_hook_remove();
    break_restore();
    mousedrv_swap_handler(0, nullptr, nullptr, nullptr);
    term_close();

    double percent = wall > 0 ? 100.0 * cpu / wall : 0;
    double sched_percent = wall > 0 ? 100.0 * sched / wall : 0;
    // One wake is the key that ends the wait.
    long idle_wakes = wakes > 0 ? wakes - 1 : 0;
    double wakes_per_second = wall > 0 ? static_cast<double>(idle_wakes) / wall : 0;
    double hold_percent = hold_wall > 0 ? 100.0 * hold_sched / hold_wall : 0;
    double repeat_rate = hold_wall > 0 ? static_cast<double>(repeats) / hold_wall : 0;
    dprintf(report_fd, "idle next_event on a pty: %.3f %% of one core over %.2f s (getrusage; target < %.1f %%) %s\n",
                percent, wall, TARGET_PERCENT, percent < TARGET_PERCENT ? "ok" : "OVER TARGET");
    dprintf(report_fd, "  the same by the scheduler's clock: %.3f %%\n", sched_percent);
    dprintf(report_fd, "idle wake-ups besides the key that ends the wait: %ld in %.2f s, %.2f per second "
                "(target 0; the clock ticks %.1f a second) %s\n",
                idle_wakes, wall, wakes_per_second, TICKS_PER_SECOND, idle_wakes == 0 ? "ok" : "OVER TARGET");
    dprintf(report_fd, "held button: %.3f %% of one core over %.2f s (scheduler's clock; target < %.1f %%) %s\n",
                hold_percent, hold_wall, HELD_TARGET_PERCENT, hold_percent < HELD_TARGET_PERCENT ? "ok" : "OVER TARGET");
    dprintf(report_fd, "%s", figure_line("idle form: CPU of one core while next_event waits",
                                         figure_text("%.3f %% over %.2f s", percent, wall),
                                         figure_text("under %.1f %%", TARGET_PERCENT), percent < TARGET_PERCENT)
                                 .c_str());
    dprintf(report_fd, "%s", figure_line("idle form: wake-ups besides the key that ends the wait",
                                         figure_text("%ld in %.2f s", idle_wakes, wall), "0", idle_wakes == 0)
                                 .c_str());
    dprintf(report_fd, "%s", figure_line("held mouse button: CPU of one core",
                                         figure_text("%.3f %% over %.2f s", hold_percent, hold_wall),
                                         figure_text("under %.1f %%", HELD_TARGET_PERCENT),
                                         hold_percent < HELD_TARGET_PERCENT)
                                 .c_str());
    dprintf(report_fd, "  EV_REPEAT: %ld, %.1f per second against %.1f clock ticks a second (ratio %.2f)\n", repeats,
                repeat_rate, TICKS_PER_SECOND, repeat_rate / TICKS_PER_SECOND);
    return 0;
}

// The terminal's side: drain what the program writes, type 'q' once the idle
// time is over, then press the left button on cell (4, 9), release it after the
// hold time and type 'q' again; the report comes when the program has ended.
int main() {
    int report[2];
    if (pipe(report) != 0) {
        std::perror("pipe");
        return 1;
    }
    E2eLaunch launch;
    launch.run = [&] {
        close(report[0]);
        return measure(report[1]);
    };
    E2eSession terminal(launch);
    close(report[1]);
    if (!terminal.start_error().empty()) {
        std::fprintf(stderr, "bench_idle: %s\n", terminal.start_error().c_str());
        return 1;
    }
    const double start = now_seconds();
    const auto play_until = [&](double t) {
        while (now_seconds() - start < t && !terminal.exit_status()) terminal.pump(std::chrono::milliseconds(50));
    };
    play_until(IDLE_SECONDS);
    terminal.send_bytes("q\x1b[<0;10;5M");
    play_until(IDLE_SECONDS + HOLD_SECONDS);
    terminal.send_bytes("\x1b[<0;10;5mq");
    if (!terminal.wait_exit(std::chrono::milliseconds(10000))) {
        std::fprintf(stderr, "bench_idle: the measured side did not end\n%s", terminal.dump().c_str());
        return 1;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) fwrite(buffer, 1, size_t(n), stdout);
    return terminal.exit_status() == E2eExit{true, 0, 0} ? 0 : 1;
}
