// The machine signals on Linux, on the terminal layer's speaker (the console's PC
// speaker where the controlling terminal is a Linux virtual console, the bell
// elsewhere). A beep is 100 ms on and 200 ms off: the alarm's 1 : 2 rhythm, timed
// by sleeping rather than by counting loops, so that it is the same on every
// machine and costs no CPU.
#include "app/machine_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "bios/machine_events.h"
#include "toolkit/terminal/tty/speaker.h"
#include "toolkit/terminal/tty/ending_signals.h"
#include "toolkit/terminal/tty/terminal_io.h"

namespace {

constexpr long BEEP_ON_MS = 100;
constexpr long BEEP_OFF_MS = 200;

// Global because the success signal and the alarm are plain functions without
// a context (MachineSignals), which consult these hooks.
const SignalHooks* g_signal_hooks = nullptr;

// A flash write hold keeps back every signal that would end the run from
// outside; it keeps the actions it replaced and the first signal that came
// meanwhile. The hold changes the actions rather than the signal mask: a mask is
// per thread, and a library's helper thread would take the signal and end the
// process. Global because the signal handler reads and writes them.
bool g_hold_on = false;
struct sigaction g_actions_before_hold[std::size(ENDING_SIGNALS)];
volatile sig_atomic_t g_held_signal = 0;

void keep_signal(int sig, siginfo_t* info, void*) {
    // The kernel's answer to an own write is no request to end: the write fails
    // and the update reports it.
    if (signal_answers_own_write(sig, info)) return;
    if (g_held_signal == 0) g_held_signal = sig;
}

struct Speaker {
    int fd = -1;
    bool console = false;
};

// Global because the signal handler silences the speaker before the run ends.
volatile sig_atomic_t g_console_fd = -1;
struct sigaction g_actions_before_speaker[std::size(ENDING_SIGNALS)];

// A tone must not outlive the process: a signal that ends the alarm turns the
// console speaker off first.
void silence_and_reraise(int sig, siginfo_t* info, void*) {
    if (signal_answers_own_write(sig, info)) return;
    speaker_off(g_console_fd, true);
    signal(sig, SIG_DFL);
    raise(sig);
}

Speaker open_speaker() {
    Speaker s;
    if (g_signal_hooks && g_signal_hooks->on_beep) return s;   // the hook is the speaker
    s.fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (speaker_is_console(s.fd)) {
        s.console = true;
        g_console_fd = s.fd;
        struct sigaction silence{};
        silence.sa_sigaction = silence_and_reraise;
        sigemptyset(&silence.sa_mask);
        silence.sa_flags = SA_SIGINFO;
        for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i)
            sigaction(ENDING_SIGNALS[i], &silence, &g_actions_before_speaker[i]);
    }
    return s;
}

void close_speaker(Speaker& s) {
    if (s.fd >= 0) close(s.fd);
    if (s.console) {
        g_console_fd = -1;
        for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i)
            sigaction(ENDING_SIGNALS[i], &g_actions_before_speaker[i], nullptr);
    }
    s = Speaker{};
}

void sleep_ms(long ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

void beep(const Speaker& s, unsigned divisor) {
    if (g_signal_hooks && g_signal_hooks->on_beep) {
        g_signal_hooks->on_beep(divisor);
        return;
    }
    speaker_on(s.fd, s.console, divisor);
    sleep_ms(BEEP_ON_MS);
    speaker_off(s.fd, s.console);
    sleep_ms(BEEP_OFF_MS);
}

}  // namespace

void signals_set_hooks(const SignalHooks* hooks) { g_signal_hooks = hooks; }

void flash_write_hold_begin() {
    if (g_hold_on) return;
    struct sigaction keep{};
    keep.sa_sigaction = keep_signal;
    sigemptyset(&keep.sa_mask);
    keep.sa_flags = SA_RESTART | SA_SIGINFO;
    g_held_signal = 0;
    for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i)
        sigaction(ENDING_SIGNALS[i], &keep, &g_actions_before_hold[i]);
    g_hold_on = true;
}

void flash_write_hold_end() {
    if (!g_hold_on) return;
    g_hold_on = false;
    for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i)
        sigaction(ENDING_SIGNALS[i], &g_actions_before_hold[i], nullptr);
    // The signal kept back now meets the action it would have met without the hold.
    if (const int sig = g_held_signal; sig != 0) {
        g_held_signal = 0;
        raise(sig);
    }
}

void alarm(const char* reason) {
    flash_write_hold_end();
    event_alarm(reason ? reason : "");
    if (g_signal_hooks && g_signal_hooks->on_alarm) {
        g_signal_hooks->on_alarm(reason);
        std::abort();   // a hook that returns breaks the contract
    }
    std::fflush(stdout);
    term_close();
    Speaker s = open_speaker();
    for (;;) beep(s, ALARM_DIVISOR);
}

void success_signal() {
    event_success_signal();
    if (g_signal_hooks && g_signal_hooks->on_success) {
        g_signal_hooks->on_success();
        return;
    }
    Speaker s = open_speaker();
    beep(s, SUCCESS_DIVISOR);
    beep(s, SUCCESS_DIVISOR);
    close_speaker(s);
}

void reset_machine() {
    event_reset();
    if (g_signal_hooks && g_signal_hooks->on_reset) {
        g_signal_hooks->on_reset();
        return;
    }
    term_close();
    std::fflush(stdout);
    std::exit(0);
}

bool protected_mode_active() { return machine_protected_mode(); }
