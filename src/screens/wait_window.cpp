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

void wait_open() {
    if (g_screens.wait != 0) return;   // one window at a time
    g_screens.wait_section = SectionDesc{};
    g_screens.wait_section.text = "\n ** Please Wait **\n";
    int16_t handle = form_create(WIN_DIALOG, 0, nullptr, &g_screens.wait_section, nullptr);
    if (handle < FORM_FIRST_HANDLE) return;
    g_screens.wait = handle;
    form_show(handle);
    busy_start(BUSY_TEXT);
    busy_poll();   // the window goes out to the terminal now
}

void wait_pump() {
    if (g_screens.wait != 0) busy_poll();
}

void wait_close() {
    if (g_screens.wait == 0) return;
    if (!form_is_top(g_screens.wait)) return;   // a window above must go first
    busy_stop();
    form_destroy(g_screens.wait);
    g_screens.wait = 0;
}
