// tone and click.
#include "toolkit/terminal/time/sound.h"

#include "toolkit/terminal/platform/backend.h"
#include "toolkit/terminal/time/tick.h"
#include "toolkit/terminal/tty/terminal_io.h"

namespace {

constexpr uint16_t CLICK_HZ = 50;
constexpr uint16_t CLICK_TICKS = 2;

}  // namespace

void tone(uint16_t frequency, uint16_t ticks) {
    term_flush();
    wait_tick();
    // A frequency of 0 is never asked for; it sounds nothing but still holds the caller.
    backend().tone(true, frequency, ticks);
    delay_ticks(ticks);
    backend().tone(false, frequency, ticks);
}

void click() { tone(CLICK_HZ, CLICK_TICKS); }
