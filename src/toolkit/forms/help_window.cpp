// The help window's placement test and closing.
#include "toolkit/forms/help_window.h"

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/terminal/time/memory.h"

bool help_overlap_test(int16_t row, int16_t rows, int16_t right_column) {
    const HelpBox& h = g_forms.help;
    if (right_column < h.left) return false;
    for (int r = row; r <= row + rows; ++r)
        if (r >= h.top && r <= h.top + h.height) return true;
    return false;
}

void help_close(int16_t window) {
    HelpBox& h = g_forms.help;
    if (h.shown == 0) return;
    h.shown = 0;
    g_forms.help_overlaps = 0;
    if (h.saved_cells != nullptr) clip_write_rect(h.saved_cells, h.top, h.left, h.height + 1, h.width + 2);
    mem_free(h.saved_cells);
    h.saved_cells = nullptr;
    h.prepared_text = nullptr;
    const WindowRec* w = form_window(window);
    if (w != nullptr && w->pages > 1)
        draw_scroll_bar(window, w->first_client_row, w->right_inner_column, w->client_rows, 0,
                        w->client_rows, SCROLL_FORM, -1);
}
