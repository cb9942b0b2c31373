#pragma once
// The input pump: the one place that waits. It waits through the back end
// (backend.h), feeds what the terminal sent to the parser (keys to the key
// queue, mouse reports to the mouse driver and its ring, modifier keys to the
// shift flags), resolves the parser's Esc timeout and runs the clock ticks that
// fell due. A wait sleeps until input, or until the next tick only while
// something needs ticks, or until a pending Esc times out: an idle program is
// not woken at all.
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
// Flushes the screen, then sleeps until input, a resize, the next tick (when
// one is needed) or the parser's Esc timeout, and takes in what came. Returns
// after one such wake.
void events_wait(EventsWait why);
// How long events_wait(why) would sleep at most, in microseconds; -1: until
// input comes, however long.
int64_t events_wait_timeout_us(EventsWait why);

// Terminal bytes, as they arrived now, through the parser.
void input_feed(const char* bytes, size_t n);
// Resolves a lone ESC or a cut-off sequence whose time is up.
void input_check_timeout();
// The parser with its sink set to the key queue, the mouse and the shift flags,
// for a look at what it holds; only the input calls here feed or reset it.
const KeyParser& input_parser();
// Forgets a half-received sequence.
void input_reset();
