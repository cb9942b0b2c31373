// One reset for the whole layer, in the order the modules build on each other.
#include "toolkit/terminal/backend/terminal_reset.h"

#include "toolkit/terminal/platform/counters.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/memory/memory.h"
#include "toolkit/terminal/tty/terminal_io.h"

void terminal_reset() {
    term_close();
    mem_reset();
    headless_reset();
    video_buffer_reset();
    screen_state_reset();
    terminal_counters_reset();
}
