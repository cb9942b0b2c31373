// Scrolling the content of a form.
#include "toolkit/forms/form_scroll.h"

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/forms/paint_form.h"
#include "toolkit/terminal/screen/colour_schemes.h"

int16_t scroll_into_view(int16_t window, int16_t section_changed, int16_t item) {
    WindowRec* w = form_window(window);
    if (w == nullptr || item < 0 || item >= w->item_count) return 0;
    const ItemRec& it = w->items[item];
    int top = w->scroll_top;
    if (section_changed == -1 && (w->options & FORM_OPT_SECTION_INTO_VIEW) != 0) {
        const SectionRec& s = w->sections[it.section];
        if (top > s.top_row) top = s.top_row;
        else if (top + w->client_rows < s.top_row + s.height) top = s.top_row + s.height - w->client_rows;
    }
    if (top > it.value_row) top = it.value_row;
    else if (top + w->client_rows < it.value_row + it.value_height)
        top = it.value_row + it.value_height - w->client_rows;
    if (top == w->scroll_top) return 0;
    w->scroll_top = static_cast<int16_t>(top);
    redraw_client(window, item);
    return 1;
}

void redraw_client(int16_t window, int16_t) {
    WindowRec* w = form_window(window);
    if (w == nullptr) return;
    help_close(window);
    clip_fill_rows(' ', w->first_client_row, w->left + 1, w->width - 3, w->client_rows,
                   w->colours[ROLE_WINDOW]);
    draw_content(window, -1);
}
