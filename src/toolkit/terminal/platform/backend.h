#pragma once
// The one seam between the terminal layer and what it runs on. Two back ends
// fill it: the terminal (a tty in raw mode) and the headless one of the tests
// (scripted input, a virtual clock, a tone log). Everything above asks the back
// end for the time, waits through it, writes through it and sounds tones
// through it; nothing asks which back end is in use.
//
// At load none is chosen: term_open chooses the terminal, headless_reset (and
// terminal_reset) the headless one. A wait without a back end stops the
// program with a message instead of waiting on nothing.
#include <cstddef>
#include <cstdint>

struct Backend {
    // Microseconds on a clock that never goes back (monotonic, or virtual).
    uint64_t (*now_us)();
    // The time of day now in hundredths of a second since midnight, the base
    // of the DOS time the clock reports.
    uint32_t (*time_of_day)();
    // Sleeps until input comes or timeout_us pass (-1: no limit; 0: only looks)
    // and gives back what the terminal sent (at most capacity bytes; 0 when
    // nothing). for_input: the caller waits for a key or a click, not a tick.
    size_t (*wait)(int64_t timeout_us, bool for_input, char* bytes, size_t capacity);
    // Bytes to the terminal: frames, mode switches, the bell.
    void (*write)(const char* bytes, size_t n);
    // The speaker: on at frequency Hz for a tone asked for `ticks` ticks, and off
    // again at its end. The caller holds itself for the duration.
    void (*tone)(bool on, uint16_t frequency, uint16_t ticks);
};

const Backend& backend();
// Makes b the back end in use. The caller then starts the clock on b's time
// (clock_start).
void backend_use(const Backend& b);
// No back end, as at load (after the terminal is closed).
void backend_none();
