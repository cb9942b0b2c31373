#pragma once
// The signals that end this process, sorted by what the program may do about
// them. Those that come from outside (a closed terminal, a kill, a timer that
// runs out) can be caught: the terminal is given back and, while the flash is
// written, they wait for the last write. The faults of the process itself cannot
// wait; only the terminal is given back. Two of the outside signals are also the
// kernel's answer to a write of this process (a file past the size limit, a pipe
// with no reader): then the write fails, is reported as a failed write, and the
// signal must not end the run.
#include <signal.h>

// Every signal whose default action ends the process and that the program
// treats as a request to end from outside.
inline constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE};
// The faults of the process: caught only to give the terminal back.
inline constexpr int FAULT_SIGNALS[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// True when sig is SIGXFSZ or SIGPIPE raised by the kernel for one of this
// process's own writes. Linux sends those as SI_USER from the writing process
// itself; no other process sends with this process's id, and raise() sends
// SI_TKILL, so a signal from another process or a re-raised one is from outside.
// Safe in a signal handler.
bool signal_answers_own_write(int sig, const siginfo_t* info);

// The process-wide actions for SIGXFSZ and SIGPIPE outside the terminal's
// handlers: the kernel's answer to an own write is ignored (the write fails with
// EFBIG or EPIPE), the same signal from outside ends the process as by default.
void own_write_signals_install();
