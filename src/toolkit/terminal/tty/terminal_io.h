#pragma once
// The real terminal behind the screen and the input: /dev/tty in raw mode, the
// alternate screen, restore on every exit path, and the terminal's back end
// (backend.h), chosen by term_open. Out-of-band bytes (mode switches) go through
// backend().write.
#include <cstddef>
#include <cstdint>

bool term_available();                 // a terminal to open: the controlling one, or standard input
bool term_is_open();                   // between a term_open that succeeded and term_close
bool term_open();                      // raw mode, alt screen, signal handlers, the terminal back end; false: none
void term_close();                     // restore the terminal exactly; safe to call twice
int  term_input_fd();                  // fd to read key bytes from (-1 when not open)
int  term_resize_fd();                 // self-pipe read end signalled by SIGWINCH (-1 when not open)
void term_handle_resize();             // drain the pipe, re-read the size, schedule a full redraw
bool term_is_linux_console();          // TERM=linux or a virtual console (speaker ioctls work)
void term_flush();                     // send the damaged cells of the video buffer now
void term_flush_if_due();              // the same, at most ~60 times a second (called from the tick)
bool term_too_small();                 // the terminal is smaller than the screen: the notice shows
// What the terminal has sent and the program not read yet, without waiting (at
// most capacity bytes; 0 when nothing waits or no terminal is open).
size_t term_read_unread(char* bytes, size_t capacity);
// The modes switched on at the terminal (mouse reporting, keyboard modes): "on"
// is sent again after a stop, "off" is part of the restore bytes.
void term_set_mode_bytes(const char* on, size_t on_len, const char* off, size_t off_len);

// What a picture drawn by other means needs to know of the terminal.
struct TermFacts {
    bool utf8;               // the locale's code set is UTF-8
    uint16_t rows;           // the size in cells (80 x 25 when the tty does not say)
    uint16_t columns;
    uint16_t pixel_width;    // the size in pixels; 0 when the tty does not say
    uint16_t pixel_height;
};
// The facts of the open terminal, or of the one term_open would open, asked
// without taking it over. False when there is no terminal.
bool term_facts(TermFacts& facts);
// Bytes drawn by other means (a picture), sent after the frame that is due. The
// presenter keeps its copy of the cells, so the bytes stay on the terminal
// until a cell under them changes; where the cursor stands and which colours
// are set count as unknown. Nothing is sent while no terminal is open.
void term_write_over(const char* bytes, size_t n);
// The next frame clears the terminal and sends every cell again.
void term_redraw();
