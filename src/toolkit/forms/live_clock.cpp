// The live-clock time item.
#include "toolkit/forms/live_clock.h"

#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/paint_form.h"
#include "toolkit/terminal/values/value_item.h"

namespace {

// Carries each overflow into the next field, so 23:59:59 becomes 00:00:00; the hour wraps to 0 and
// no day is counted.
void advance_one_second(TimeValue& t) {
    if (++t.second < 60) return;
    t.second = 0;
    if (++t.minute < 60) return;
    t.minute = 0;
    if (++t.hour > 23) t.hour = 0;
}

}  // namespace

void tick_live_clock(int16_t window, int16_t item) {
    const WindowRec* w = form_window(window);
    // A missing window or an item index outside the window's items returns without touching
    // anything.
    if (w == nullptr || item < 0 || item >= w->item_count) return;
    const ItemRec& it = w->items[item];
    const ItemDesc& d = *it.descriptor;
    // Only an ITEM_TIME item with the live-clock flag and a value pointer advances; every other
    // item is left as it is.
    if ((d.flags & ITEM_FLAG_LIVE_CLOCK) == 0 || d.type != ITEM_TIME || d.value == nullptr) return;
    // The value advances before any visibility test, so a covered or scrolled-out clock keeps
    // counting and shows the right time when it is next drawn.
    advance_one_second(*static_cast<TimeValue*>(d.value));
    ScreenRect r = item_value_rect(*w, item);
    // While the help window is shown and overlaps the value's row from column 0 to the value's
    // right end, the redraw is skipped so the help stays on top.
    if (g_forms.help.shown != 0 && help_overlap_test(r.row, 0, static_cast<int16_t>(r.column + r.width)))
        return;
    // Skipped when any row of the value area lies outside the client rows, that is, when it is
    // scrolled partly or fully out of view.
    if (r.row < w->first_client_row || r.row + r.height - 1 > w->last_client_row) return;
    // The current item is being edited unless the focus is on the buttons, and a redraw would
    // overwrite the editor's text.
    if (item == w->current_item && w->state != STATE_BUTTON_FOCUS) return;
    bool current_section = it.section == w->current_section;
    draw_item_value(window, item, 0, r.row, 1,
                    current_section ? it.current_value_attribute : it.value_attribute);
}

void forms_live_clock_hook(int16_t window) {
    const WindowRec* w = form_window(window);
    // A negative time_item means the form has no clock.
    if (w != nullptr && w->time_item >= 0) tick_live_clock(window, w->time_item);
}
