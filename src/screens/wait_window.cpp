// The "** Please Wait **" window: a dialog with one section and no buttons,
// shown and left on the screen while the caller works. It is never run. With
// it the busy indicator starts, so that work that lasts shows a turning
// spinner as well; the work lets it turn by calling wait_pump between its
// blocks.
#include "screens/screen_ops.h"
#include "screens/screens_state.h"
#include "toolkit/forms/busy_indicator.h"
#include "toolkit/forms/forms.h"
#include "toolkit/forms/forms_state.h"

namespace {
constexpr const char* BUSY_TEXT = "Working";
}

void wait_open(WaitWindow& window) {
    if (window.handle != 0) return;   // one window at a time
    window.section = SectionDesc{};
    window.section.text = "\n ** Please Wait **\n";
    int16_t handle = form_create(WIN_DIALOG, 0, nullptr, &window.section, nullptr);
    if (handle < FORM_FIRST_HANDLE) return;
    window.handle = handle;
    form_show(handle);
    busy_start(BUSY_TEXT);
    busy_poll();   // the window goes out to the terminal now
}

void wait_pump(const WaitWindow& window) {
    if (window.handle != 0) busy_poll();
}

void wait_close(WaitWindow& window) {
    if (window.handle == 0) return;
    if (!form_is_top(window.handle)) return;   // a window above must go first
    busy_stop();
    form_destroy(window.handle);
    window.handle = 0;
}
