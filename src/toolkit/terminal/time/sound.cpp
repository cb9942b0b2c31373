// tone and click. The speaker's pitch is the interval timer's divisor for the
// frequency, as the PC's channel 2 takes it; the console ioctl takes the same.
#include "toolkit/terminal/time/sound.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include "toolkit/terminal/time/clock.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/tty/terminal_io.h"
#include "toolkit/terminal/time/tick.h"

namespace {

constexpr uint16_t CLICK_HZ = 50;
constexpr uint16_t CLICK_TICKS = 2;

// True when the console speaker took the divisor; false leaves the bell to the caller.
bool console_speaker(unsigned long divisor) {
    if (!term_is_linux_console()) return false;
    int fd = term_input_fd();
    return fd >= 0 && ioctl(fd, KIOCSOUND, divisor) == 0;
}

}  // namespace

void tone(uint16_t frequency, uint16_t ticks) {
    term_flush();
    // A frequency of 0 is never asked for; it sounds nothing but still holds the caller.
    unsigned long divisor = frequency != 0 ? PIT_CLOCK_HZ / frequency : 0;
    wait_tick();
    bool terminal = term_backend() == TermBackend::TERMINAL;
    uint32_t start_ms = clock_now_ms();
    bool speaker = false;
    if (terminal && divisor != 0) {
        speaker = console_speaker(divisor);
        if (!speaker) term_write_raw("\a", 1);
    }
    delay_ticks(ticks);
    if (speaker) console_speaker(0);
    if (!terminal) headless_log_tone({frequency, ticks, start_ms, clock_now_ms() - start_ms});
}

void click() { tone(CLICK_HZ, CLICK_TICKS); }
