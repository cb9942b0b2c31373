// The frame and the toolkit's life around the interactive run.
//
// After the toolkit stops, the terminal is given back exactly as it was found,
// cursor shape included: a DOS machine's text mode had no cursor of the user's
// own to keep, so it was set to an underline; a terminal has one.
#include "screens/ui_frame.h"

#include "screens/screens_state.h"
#include "toolkit/forms/forms.h"
#include "toolkit/terminal/tty/terminal_io.h"

bool ui_start(ScreenFrame& screen, uint16_t display_options) {
    if (!term_open()) return false;
    if (toolkit_startup(display_options) != 0) {
        toolkit_shutdown();
        term_close();
        return false;
    }
    screen.toolkit_started = -1;
    screen.frame = form_create(WIN_SCREEN, 0, "Romwright R3.0", nullptr, nullptr);
    if (screen.frame >= FORM_FIRST_HANDLE) form_show(screen.frame);
    return true;
}

void ui_stop(ScreenFrame& screen) {
    if (screen.toolkit_started == 0) return;
    if (screen.main_menu >= FORM_FIRST_HANDLE) form_destroy(screen.main_menu);
    if (screen.frame >= FORM_FIRST_HANDLE) form_destroy(screen.frame);
    screen.main_menu = 0;
    screen.frame = 0;
    toolkit_shutdown();
    term_close();
    screen.toolkit_started = 0;
}
