#pragma once
// The PC speaker on Linux, for the toolkit's tones and the machine signals
// alike. On a Linux virtual console the console's speaker takes the interval
// timer's divisor for a pitch (KIOCSOUND), exactly as the PC's channel 2 does;
// on any other terminal there is only the bell, rung once per sound.
#include <cstdint>

// The interval timer's divisor for a frequency in Hz (0 for 0: silence).
uint32_t speaker_divisor(uint16_t frequency);
// True when the tty on fd is a virtual console whose speaker answers (the
// speaker is left silent).
bool speaker_is_console(int fd);
// Starts a sound: the console speaker at the divisor, or one bell on the
// terminal. Async-signal-safe.
void speaker_on(int fd, bool console, uint32_t divisor);
// Ends a sound (the console speaker off; a bell needs nothing). Async-signal-safe.
void speaker_off(int fd, bool console);
