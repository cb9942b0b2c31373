// Measures what an idle form costs: next_event waiting for a key on a real
// pseudo-terminal for about five seconds, with the tick timer, the busy hook
// and mouse reporting on as in a running program. The CPU time the process
// used (getrusage) is set against the wall time and printed next to the
// target of 1 % of one core. A child process plays the terminal: it drains
// the program's output and types a key when the time is up.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "toolkit/terminal/time/clock.h"
#include "toolkit/terminal/input/events.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/tty/terminal_io.h"
#include "toolkit/terminal/time/tick.h"
#include "toolkit/terminal/tty/tty.h"

namespace {

constexpr double IDLE_SECONDS = 5.0;
constexpr double TARGET_PERCENT = 1.0;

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

// The terminal's side: read everything the program writes, type 'q' once the
// idle time is over, and keep reading until the program closes its side.
[[noreturn]] void play_terminal(int master) {
    double start = now_seconds();
    bool typed = false;
    char buffer[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        poll(&p, 1, 50);
        if (p.revents & POLLIN) {
            if (read(master, buffer, sizeof buffer) <= 0) _exit(0);
        } else if (p.revents & (POLLHUP | POLLERR)) {
            _exit(0);
        }
        if (!typed && now_seconds() - start >= IDLE_SECONDS) {
            typed = write(master, "q", 1) == 1;
        }
    }
}

void no_busy_step() {}

}  // namespace

int main() {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        return 1;
    }
    pid_t terminal = fork();
    if (terminal < 0) {
        std::perror("fork");
        return 1;
    }
    if (terminal == 0) {
        close(slave);
        play_terminal(master);
    }
    close(master);

    TtyEnvironment env{"xterm-256color", "", true, false};
    int in_fd = dup(slave);
    if (!tty_open_fds(in_fd, slave, env)) {
        std::fprintf(stderr, "bench_idle: the terminal layer did not open the pty\n");
        kill(terminal, SIGTERM);
        waitpid(terminal, nullptr, 0);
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
    uint32_t ticks_start = clock_ticks();
    RunResult ev{};
    do {
        next_event(100, &ev);
    } while (!(ev.code == EV_KEY && ev.key == 0x1071));
    double wall = now_seconds() - wall_start;
    double cpu = rusage_seconds() - cpu_start;
    double sched = scheduler_seconds() - sched_start;
    uint32_t ticks = clock_ticks() - ticks_start;

    tick_hook_remove();
    break_restore();
    mousedrv_swap_handler(0, nullptr, nullptr, nullptr);
    term_close();
    waitpid(terminal, nullptr, 0);

    double percent = wall > 0 ? 100.0 * cpu / wall : 0;
    double sched_percent = wall > 0 ? 100.0 * sched / wall : 0;
    std::printf("idle next_event on a pty: %.3f %% of one core over %.2f s (getrusage; target < %.1f %%) %s\n",
                percent, wall, TARGET_PERCENT, percent < TARGET_PERCENT ? "ok" : "OVER TARGET");
    std::printf("  the same by the scheduler's clock: %.3f %%\n", sched_percent);
    std::printf("clock ticks while idle: %u (%.1f per second, 18.2 expected)\n", ticks, ticks / wall);
    return 0;
}
