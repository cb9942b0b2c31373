#pragma once
// The terminal device under the presenter: raw mode on a tty, the alternate
// screen, the restore bytes built at set-up, the signal handlers that give the
// terminal back on every way out, and the self-pipe that SIGWINCH and SIGCONT
// write to. terminal_io.h is the interface the rest of the toolkit uses; this
// header adds what tests and the end-to-end harness need to run the presenter on
// a pseudo-terminal of their own.
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "toolkit/terminal/tty/presenter.h"

// What the presenter needs to know of its terminal, taken from the process.
struct TtyEnvironment {
    std::string term;        // $TERM
    std::string colorterm;   // $COLORTERM
    bool utf8_locale;        // the character type locale's code set is UTF-8
    bool virtual_console;    // the tty is a Linux virtual console
};

// The process's environment for the tty on fd.
TtyEnvironment tty_environment(int fd);
// True when the locale the names choose (the first set of $LC_ALL, $LC_CTYPE,
// $LANG) has the UTF-8 code set ("en_US.UTF-8", "C.utf8"). Only the names
// count: a terminal set up for UTF-8 stays UTF-8 where the locale is missing.
bool locale_names_utf8(const char* lc_all, const char* lc_ctype, const char* lang);
// The Linux console's own mode on it; 24-bit when $COLORTERM says truecolor or
// 24bit or $TERM ends in -direct or -truecolor; 16 colours for a $TERM naming
// 256, 88 or 16 colours; else by $TERM's family (8 colours for the vt100 line,
// ansi and the like), 16 for any other terminal.
ColourMode tty_colour_mode(const TtyEnvironment& env);
// UTF-8 glyphs with a UTF-8 locale; else the DEC line drawing on a VT100-class
// terminal; else the ASCII stand-ins.
GlyphSet tty_glyph_set(const TtyEnvironment& env);
bool tty_is_linux_console(const TtyEnvironment& env);
// Whether the terminal has ECH and EL and fills what they erase with the
// current background: the Linux console and today's emulators; not the VT100
// line, the 8-colour families, GNU screen, nor a terminal without $TERM.
bool tty_colour_erase(const TtyEnvironment& env);

// Opens the presenter on a tty the caller opened (in_fd for keys, out_fd for the
// screen; they may be the same descriptor). Takes both descriptors over: they
// are closed by term_close, also when this fails. Same as term_open otherwise.
bool tty_open_fds(int in_fd, int out_fd, const TtyEnvironment& env);

// The bytes term_close sends: synchronized output off, the extra restore bytes,
// SGR 0, the ASCII character set, default cursor shape, cursor shown, autowrap
// on, main screen.
std::string tty_restore_bytes();
// The bytes sent at set-up and again after a stop: alternate screen, cursor
// hidden, autowrap off.
std::string tty_setup_bytes();

// Replaces write(2) for the frame writer; null puts write(2) back. Tests use it to
// see a resize arrive in the middle of a frame.
using TtyWriteFn = ssize_t (*)(int fd, const void* bytes, size_t n);
void tty_set_write_function(TtyWriteFn fn);

// The presenter's state on the open terminal (null while headless), for tests.
PresenterState* tty_presenter();

// ---- The device layer under terminal_io.cpp. ----

// Saves the tty's modes and switches it to raw input (no echo, no line editing,
// no signals from Ctrl-C / Ctrl-Z / Ctrl-\, 8-bit, no output processing).
// False when fd is not a tty.
bool tty_enter_raw(int fd);
// Saves the tty's modes and switches its echo off, line editing and signals
// left on: a line is still handed over whole when Enter comes, but nothing
// typed shows. The restore puts the saved modes back. False when fd is not a tty.
bool tty_enter_quiet(int fd);
// Arms the restore: the handlers for every ending and fault signal of
// ending_signals.h (on an alternate signal stack: restore, then the signal again
// with its default action; the kernel's answer to an own write is let pass), TSTP
// (restore, stop) and CONT (raw mode and set-up bytes again, then a
// byte on wake_fd for a full redraw), WINCH (a byte on wake_fd), std::terminate
// and, once per process, an atexit handler (see tty_set_exit_hook).
void tty_arm(int out_fd, int wake_fd);
// What the atexit handler of tty_arm runs: the terminal layer's term_close. Without
// one it only sends the restore bytes.
void tty_set_exit_hook(void (*hook)());
// Sends the restore bytes and puts the saved modes back. Safe in a signal handler.
void tty_restore_now();
// The modes the input side has switched on: the bytes that switch them on again
// after a stop (sent with the set-up bytes) and those that switch them off in
// the restore bytes.
void tty_set_mode_bytes(const char* on, size_t on_len, const char* off, size_t off_len);
// The bytes sent when the process continues after a stop: the set-up bytes,
// then the "on" bytes of the modes that were on.
std::string tty_continue_bytes();
// Handlers, alternate stack and terminate handler back as they were.
void tty_disarm();
