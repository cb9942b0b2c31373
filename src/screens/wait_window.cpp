// The "** Please Wait **" window: a dialog with one section and no buttons,
// shown and left on the screen while the caller works. It is never run.
#include "screens/screen_ops.h"
#include "screens/screens_state.h"
#include "toolkit/forms/forms.h"

void wait_open() {
    if (g_screens.wait != 0) return;   // one window at a time
    g_screens.wait_section = SectionDesc{};
    g_screens.wait_section.text = "\n ** Please Wait **\n";
    int16_t handle = form_create(WIN_DIALOG, 0, nullptr, &g_screens.wait_section, nullptr);
    if (handle < FORM_FIRST_HANDLE) return;
    g_screens.wait = handle;
    form_show(handle);
}

void wait_close() {
    if (g_screens.wait == 0) return;
    if (form_destroy(g_screens.wait) == 0) g_screens.wait = 0;
}
