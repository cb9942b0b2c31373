// Scrolling the content of a form.
#include "toolkit/forms/form_scroll.h"

#include "toolkit/forms/focus_mark.h"
#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/forms/paint_form.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_output.h"

namespace {

// Covers width - 3 columns from just inside the left frame, stopping before right_inner_column,
// where the form's scroll bar is drawn.
void blank_client(const WindowRec& w) {
    clip_fill_rows(' ', w.first_client_row, w.left + 1, w.width - 3, w.client_rows, w.colours[ROLE_WINDOW]);
}

// The focus bar while its item scrolls: it goes along (moved by `step` rows)
// while it stays inside the client rows, else it is taken away.
void move_focus_bar(int16_t window, WindowRec& w, int step) {
    FocusMark& mark = w.focus;
    if (w.state != STATE_ITEM_FOCUS || w.item_count == 0 || mark.item == nullptr) return;
    // Scrolling up moves the content down (step +1), so the bar stays if its last row is above the
    // last client row; scrolling down, it stays if its first row is below the first client row.
    bool stays = step > 0 ? mark.row + mark.rows - 1 < w.last_client_row : mark.row > w.first_client_row;
    if (stays) {
        mark.row = static_cast<int16_t>(mark.row + step);
        return;
    }
    // The help window is hidden while focus_remove restores the bar's cells, and it is shown again
    // afterwards.
    help_hide();
    focus_remove(window);
    help_unhide();
    // Its cells are gone from the screen: the next handler sets the bar up again.
    mark.item = nullptr;
}

// Steps 3 to 5 of a one-row scroll: the rows move (or everything is drawn
// again under BIOS output), then the help window or the scroll bar follows.
void scroll_rows(int16_t window, WindowRec& w, bool up) {
    // Taken before help_close so that help_follow can bring the help window back once the rows are
    // drawn.
    const bool help_was_shown = g_forms.help.shown != 0;
    help_close(window);
    const uint8_t blank = w.colours[ROLE_WINDOW];
    // The full redraw paints over the focus bar, so its item is cleared for the next handler to
    // set the bar up again.
    if (screen_config().bios_output == -1) {
        blank_client(w);
        draw_content(window, -1);
        w.focus.item = nullptr;
    } else if (up) {
        // Moves width - 4 columns, leaving the scroll-bar column in place; the row opened at the
        // top then gets the content row at the new scroll top.
        screen_rows_down(w.first_client_row, w.left + 1, w.client_rows, w.width - 4, blank);
        draw_content_row(window, w.scroll_top, w.first_client_row);
    } else {
        screen_rows_up(w.first_client_row, w.left + 1, w.client_rows, w.width - 4, blank);
        // The entering row is the content row of the last client row: scroll_top + client_rows -
        // 1.
        draw_content_row(window, static_cast<int16_t>(w.scroll_top + w.client_rows - 1), w.last_client_row);
    }
    if (help_was_shown) help_follow(window);
    else if (w.pages > 1)
        draw_scroll_bar(window, w.first_client_row, w.right_inner_column, w.client_rows, 0, w.client_rows,
                        SCROLL_FORM, -1);
}

}  // namespace

// First fits the whole section when the option asks for it, then the item's value area, which wins
// when both cannot show. Example: with 8 client rows, scroll top 0 and a value row 10 of height 1,
// 0 + 8 < 11, so the top becomes 3 and the value sits on the last client row.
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
    // An item already in view causes no redraw.
    if (top == w->scroll_top) return 0;
    w->scroll_top = static_cast<int16_t>(top);
    redraw_client(window, item);
    return 1;
}

void redraw_client(int16_t window, int16_t item) {
    WindowRec* w = form_window(window);
    if (w == nullptr) return;
    const bool help_was_shown = g_forms.help.shown != 0;
    help_close(window);
    blank_client(*w);
    draw_content(window, -1);
    if (help_was_shown && item >= 0 && item < w->item_count) {
        const ItemRec& it = w->items[item];
        // The help window reopens beside the value area, at screen row first_client_row +
        // value_row - scroll_top, in the column after the value.
        help_toggle(window, static_cast<int16_t>(w->first_client_row + it.value_row - w->scroll_top),
                    it.value_height, static_cast<int16_t>(it.value_column + it.value_width + w->left));
    }
}

void scroll_up_one(int16_t window) {
    WindowRec* w = form_window(window);
    if (w == nullptr) return;
    // The scroll top changes first, because scroll_rows draws the entering row from it.
    w->scroll_top--;
    move_focus_bar(window, *w, 1);
    scroll_rows(window, *w, true);
}

void scroll_down_one(int16_t window) {
    WindowRec* w = form_window(window);
    if (w == nullptr) return;
    w->scroll_top++;
    move_focus_bar(window, *w, -1);
    scroll_rows(window, *w, false);
}

void draw_content_row(int16_t window, int16_t content_row, int16_t row) {
    const WindowRec* w = form_window(window);
    if (w == nullptr) return;
    for (int16_t s = 0; s < w->section_count; ++s) {
        const SectionRec& sec = w->sections[s];
        // A content row below the last section draws nothing and keeps the blank the scroll left.
        if (content_row >= sec.top_row && content_row < sec.top_row + sec.height) {
            draw_section(window, s, static_cast<int16_t>(content_row - sec.top_row), row, 1,
                         s == w->current_section);
            return;
        }
    }
}
