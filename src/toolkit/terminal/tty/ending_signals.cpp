// Telling the kernel's answer to an own write from a signal sent from outside.
#include "toolkit/terminal/tty/ending_signals.h"

#include <errno.h>
#include <unistd.h>

namespace {

// A signal answering an own write returns at once, so only the write fails. Any other signal gets
// its default action back and is raised again, which ends the process as by default. errno is kept
// for the interrupted code.
void on_own_write_signal(int sig, siginfo_t* info, void*) {
    if (signal_answers_own_write(sig, info)) return;
    const int saved_errno = errno;
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    raise(sig);
    errno = saved_errno;
}

}  // namespace

bool signal_answers_own_write(int sig, const siginfo_t* info) {
    // A null info counts as a signal from outside.
    if (sig != SIGXFSZ && sig != SIGPIPE) return false;
    return info != nullptr && info->si_code == SI_USER && info->si_pid == getpid();
}

void own_write_signals_install() {
    struct sigaction action{};
    action.sa_sigaction = on_own_write_signal;
    sigemptyset(&action.sa_mask);
    // SA_SIGINFO supplies the sender's pid and si_code for the check.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigaction(SIGXFSZ, &action, nullptr);
    sigaction(SIGPIPE, &action, nullptr);
}
