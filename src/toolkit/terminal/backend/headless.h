#pragma once
// The headless back end, for tests: injected key codes, raw terminal bytes and
// mouse reports, settable shift flags, a virtual clock that moves only when
// told (or, inside a wait, straight to the end of the wait), a log of the tones
// sounded, and the bytes written kept for reading back. Chosen by
// headless_reset.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HeadlessTone {
    uint16_t frequency;     // Hz
    uint16_t ticks;         // the duration asked for, in clock ticks
    uint32_t start_ms;      // virtual time the speaker went on
    uint32_t duration_ms;   // virtual time it stayed on
};

// The headless back end in use, and everything of the input side back to its
// state at load: key queue, parser, mouse ring and driver, next_event's memory,
// shift flags, clock at 0, ticks and their hook, break state, tone log, idle
// steps, bytes written. (The screen and the memory calls have resets of their
// own; terminal_reset runs them all.)
void headless_reset();
// The headless back end (for backend_use).
const struct Backend& headless_backend();
// What the layer wrote to the "terminal" since the reset (mode switches, bells).
const std::string& headless_written();

// A BIOS key code as kbd_read will give it.
void headless_push_key(uint16_t key_code);
// Raw terminal bytes through the parser, arriving now on the virtual clock.
void headless_push_bytes(const char* bytes, size_t n);
// A mouse-driver report: condition mask (MOUSE_* bits of mouse.h) and driver
// coordinates (cell * 8). It reaches the installed handler (the toolkit's
// splitter and ring) like a report of the real driver; without a handler, or
// with the mouse off, it is lost.
void headless_push_mouse(uint16_t mask, int16_t x, int16_t y);
// The shift flags the keyboard reports (SHIFT_* bits of keys.h).
void headless_set_shift_flags(uint8_t flags);
// Whether a mouse driver answers mousedrv_reset (present after reset).
void headless_set_mouse_driver(bool present);

// Moves the virtual clock; the ticks that fall due run in order, each at its
// own time, and an Esc timeout in between resolves at its time.
void headless_advance(uint32_t ms);
uint32_t headless_now_ms();

// A step run when next_event or kbd_read finds nothing and would wait: a test
// queues the input that comes "later" this way (keys typed after a mouse
// click, say). Steps run one per wait, first queued first.
void headless_on_idle(std::function<void()> step);

const std::vector<HeadlessTone>& headless_tones();

// A wait of the headless back end runs the next idle step when waiting for
// input and one is queued, else moves the clock to the end of the wait (a wait
// without limit goes to the next tick, as time passing changes nothing else
// here). A test whose program waits for input it never supplies is stopped
// after HEADLESS_STARVE_TICKS such waits (ten virtual minutes) with a message,
// rather than hang.
constexpr uint32_t HEADLESS_STARVE_TICKS = 10920;
