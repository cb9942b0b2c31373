// The speaker: console ioctls or the bell.
#include "toolkit/terminal/tty/speaker.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "toolkit/terminal/platform/clock.h"

// Integer division truncates the pitch; a frequency of 0 yields 0, which speaker_on takes as
// silence.
uint32_t speaker_divisor(uint16_t frequency) { return frequency != 0 ? PIT_CLOCK_HZ / frequency : 0; }

// Silencing the speaker doubles as the probe: only a virtual console accepts KIOCSOUND, and the
// speaker is left quiet.
bool speaker_is_console(int fd) { return fd >= 0 && ioctl(fd, KIOCSOUND, 0) == 0; }

void speaker_on(int fd, bool console, uint32_t divisor) {
    // A zero divisor starts nothing, not even a bell.
    if (fd < 0 || divisor == 0) return;
    if (console) {
        ioctl(fd, KIOCSOUND, static_cast<unsigned long>(divisor));
    } else {
        [[maybe_unused]] ssize_t ignored = write(fd, "\a", 1);
    }
}

void speaker_off(int fd, bool console) {
    // A bell ends by itself, so only the console speaker is switched off.
    if (fd >= 0 && console) ioctl(fd, KIOCSOUND, 0);
}
