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
void term_flush_if_due();              // the same, at most ~60 times a second (called from the tick)
void term_set_restore_extra(const char* bytes, size_t n); // extra restore bytes (mouse off, keyboard modes off)
