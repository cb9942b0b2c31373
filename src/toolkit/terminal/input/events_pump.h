#pragma once
// The input pump: the one place that waits. It reads the terminal's bytes into
// the parser (keys to the key queue, mouse reports to the mouse driver and its
// ring, modifier keys to the shift flags), runs the clock ticks from the
// timerfd, and answers resizes. Waiting is poll() on the tty, the resize pipe
// and the tick timer: an idle program costs no CPU. Headless, the same calls
// move the virtual clock instead and take input from the headless queues.
#include <cstddef>
#include <cstdint>

#include "toolkit/terminal/input/key_parser.h"

enum class EventsWait : uint8_t {
    INPUT,   // next_event, kbd_read: something may have come in
    TICK,    // wait_tick, delay_ticks, tone: a tick may have passed
};

// Takes in, without waiting, whatever the terminal has sent and every tick that
// is due. Long work may call it to let the busy indicator turn.
void events_poll();
// Flushes the screen, then sleeps until input, a resize, the next tick or the
// parser's Esc timeout, and takes in what came. Returns after one such wake.
void events_wait(EventsWait why);

// Terminal bytes, as they arrived now, through the parser.
void input_feed(const char* bytes, size_t n);
// Resolves a lone ESC or a cut-off sequence whose time is up.
void input_check_timeout();
// The parser with its sink set to the key queue, the mouse and the shift flags.
KeyParser& input_parser();
// Forgets a half-received sequence; the terminal input counts as open again.
void input_reset();
