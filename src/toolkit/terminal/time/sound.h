#pragma once
// Tones. On a Linux virtual console the PC speaker sounds (KIOCSOUND); on any
// other terminal a bell, at most one per tone; headless, the tone log. Either
// way the caller is held for the tone's whole duration, as on the PC.
#include <cstdint>

// Sounds frequency Hz for the given number of clock ticks, starting on a tick
// boundary. Flushes the screen first.
void tone(uint16_t frequency, uint16_t ticks);
// The toolkit's beep for a refused key or action: 50 Hz for 2 ticks.
void click();
