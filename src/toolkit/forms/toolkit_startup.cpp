// Toolkit start-up and shut-down: the screen, the mouse, the break handling,
// the forms' start values, the tick hook for the busy indicator and the live
// clock, the insert flag; and at the end all of it undone in the reverse sense,
// leaving the user's screen as it was found. A start-up that fails at the
// screen leaves everything else untouched, and the shut-down after it then
// restores nothing it did not change.
#include "toolkit/forms/toolkit_startup.h"

#include "toolkit/forms/busy_indicator.h"
#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/forms.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/live_clock.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/forms/window_kinds.h"
#include "toolkit/forms/window_records.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/display/mouse_setup.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/memory/memory.h"
#include "toolkit/terminal/time/tick.h"

namespace {

constexpr uint8_t CLEARED_SCREEN_ATTR = 0x07;
constexpr int16_t PINNED_HELP_LINES = 5;

}  // namespace

void take_down_all_windows() {
    // The help window lies on top of every window: its cells go back first.
    if (g_forms.live_count > 0) help_close(form_top_handle());
    busy_discard_all();
    while (g_forms.live_count > 0) {
        const int16_t handle = g_forms.stack[g_forms.live_count - 1];
        WindowRec* w = form_window(handle);
        if (w != nullptr) {
            if (w->kind == WIN_SCREEN)
                clip_fill_rows(' ', 0, 0, SCREEN_COLUMNS, screen_rows(), CLEARED_SCREEN_ATTR);
            else if (w->state != STATE_CREATED && w->saved_background != nullptr)
                clip_write_rect(w->saved_background, w->top, w->left, w->height + 1, w->width + 2);
            window_records_free(w);
            g_forms.slots[handle - FORM_FIRST_HANDLE] = nullptr;
        }
        g_forms.live_count--;
    }
    g_forms.screen_frame = 0;
    g_forms.dialog_depth = 1;
}

int16_t toolkit_startup(uint16_t options) {
    if (g_forms.pinned_help_lines == 0) g_forms.pinned_help_lines = PINNED_HELP_LINES;
    mouse_set_off((options & TOOLKIT_OPT_NO_MOUSE) != 0 ? -1 : 0);
    if (screen_init(options) != 0) return status_code(FormStatus::NO_TEXT_MODE);
    g_forms.started |= TOOLKIT_STARTED_SCREEN;
    // With /p the mouse is off and no driver call is made at all.
    mouse_setup(options);
    g_forms.started |= TOOLKIT_STARTED_MOUSE;
    break_off();
    g_forms.started |= TOOLKIT_STARTED_BREAK;
    // The "F1=Help" mark, the first dialog's place (no dialog open yet: depth
    // 1), the first busy record.
    forms_set_start_values();
    if (g_forms.live_count == 0) g_forms.dialog_depth = 1;
    tick_set_busy_hook(busy_tick);
    next_event_set_live_clock_hook(forms_live_clock_hook);
    tick_hook_install();
    g_forms.started |= TOOLKIT_STARTED_TICK;
    set_insert_flag(0);
    cursor_shape_normal();
    return status_code(FormStatus::OK);
}

void toolkit_shutdown() {
    take_down_all_windows();
    const uint16_t started = g_forms.started;
    if ((started & TOOLKIT_STARTED_MOUSE) != 0) mouse_shutdown();
    if ((started & TOOLKIT_STARTED_BREAK) != 0) break_restore();
    if ((started & TOOLKIT_STARTED_TICK) != 0) {
        tick_hook_remove();
        tick_set_busy_hook(nullptr);
        next_event_set_live_clock_hook(nullptr);
    }
    if ((started & TOOLKIT_STARTED_SCREEN) != 0) screen_restore();
    g_forms.started = 0;
}
