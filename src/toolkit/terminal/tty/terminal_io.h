#pragma once
// The real terminal behind the screen and the input: /dev/tty in raw mode, the
// alternate screen, restore on every exit path. Headless (tests) until term_open().
#include <cstddef>
#include <cstdint>

enum class TermBackend : uint8_t { HEADLESS, TERMINAL };
TermBackend term_backend();            // HEADLESS until term_open() succeeded
bool term_open();                      // raw mode, alt screen, signal handlers; false: stays headless
void term_close();                     // restore the terminal exactly; safe to call twice
int  term_input_fd();                  // fd to read key bytes from (-1 when headless)
int  term_resize_fd();                 // self-pipe read end signalled by SIGWINCH (-1 when headless)
void term_handle_resize();             // drain the pipe, re-read the size, schedule a full redraw
void term_write_raw(const char* bytes, size_t n);  // out-of-band bytes: BEL, mouse mode switches
bool term_is_linux_console();          // TERM=linux or a virtual console (speaker ioctls work)
void term_flush();                     // send the damaged cells of the video buffer now
void term_flush_if_due();
bool term_too_small();                 // the terminal is smaller than the screen: the notice shows              // the same, at most ~60 times a second (called from the tick)
// The modes switched on at the terminal (mouse reporting, keyboard modes): "on"
// is sent again after a stop, "off" is part of the restore bytes.
void term_set_mode_bytes(const char* on, size_t on_len, const char* off, size_t off_len);
