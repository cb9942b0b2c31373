#pragma once
// Tones, through the back end: on a terminal the speaker of speaker.h (the
// console's, or a bell at most once per tone); headless, the tone log. Either
// way the caller is held for the tone's whole duration, as on the PC.
#include <cstdint>

// Sounds frequency Hz for the given number of clock ticks, starting on a tick
// boundary. Flushes the screen first.
void tone(uint16_t frequency, uint16_t ticks);
// The toolkit's beep for a refused key or action: 50 Hz for 2 ticks.
void click();
