#pragma once
// The busy indicator: a small framed message with a turning spinner that the
// clock tick shows while the program works, without the program having to
// draw anything during the work. busy_start prepares it for the window on top;
// the tick (18.2 a second) shows it after 36 ticks (about two seconds) and
// turns the spinner every fourth tick; busy_stop takes it away again. The
// records form a stack, so indicators nest. Ticks run inside the input pump,
// one at a time and never while the foreground is drawing, so the tick's
// drawing never meets the foreground's; while the redraw guard is set the
// tick only counts.
#include <cstdint>

constexpr int16_t BUSY_SHOW_AFTER = 36;   // ticks before the window shows, and that it stays
constexpr int16_t BUSY_TURN_EVERY = 4;    // ticks per spinner step
constexpr int16_t BUSY_SCHEME_ODD = 7;    // at an odd dialog depth
constexpr int16_t BUSY_SCHEME_EVEN = 3;

// Busy record states.
enum BusyState : int16_t {
    BUSY_IDLE = 0,
    BUSY_SHOWN = 1,
    BUSY_WAITING = 2,
    BUSY_SUSPENDED = 3,     // suspended while waiting
    BUSY_SHOW_AGAIN = 4,
};

// Prepares an indicator with the text ("\n" between lines) for the window on
// top of the stack; it shows after 36 ticks. A second start while one runs
// nests (at most 10 deep; starts beyond that are ignored with their stops).
void busy_start(const char* text);
// Takes the current indicator away (holding the caller until it has been
// visible for 36 ticks, at most 36 ticks more) and goes back to the one it nested in.
void busy_stop();
// The tick step (the tick hook calls it).
void busy_tick();
// form_show calls it before it draws a new window: a shown indicator of the
// window below goes off the screen (and comes back after that window is gone);
// one still waiting waits longer.
void busy_suspend();
// Draws the current record's window (saving the cells under it first).
void busy_draw();

// Long work calls this between its blocks: the screen goes out to the terminal
// (a "** Please Wait **" window shows), the ticks that are due run (the
// indicator shows and turns), and keys typed meanwhile are kept for later.
void busy_poll();

// Shut-down: every indicator record back to idle, their saved cells freed,
// without drawing.
void busy_discard_all();
