// The focus moving between items: the bar, the section colours, scrolling,
// and the help window and status lines following the new item.
#include "toolkit/forms/focus_move.h"

#include <algorithm>

#include "toolkit/forms/focus_mark.h"
#include "toolkit/forms/form_scroll.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/paint_form.h"
#include "toolkit/forms/status_lines.h"

namespace {

// Whether entering the new item's section changes no colour on the screen.
bool same_colours(const WindowRec& w, int16_t old_item, int16_t new_item) {
    // The new item's current attributes are compared with the old item's plain ones; when they
    // match, leaving one section and entering the other would draw the same colours, and the
    // section redraw is skipped.
    const ItemRec& a = w.items[old_item];
    const ItemRec& b = w.items[new_item];
    return w.sections[b.section].current_text_attribute == w.sections[a.section].text_attribute &&
           b.current_value_attribute == a.value_attribute && b.current_label_attribute == a.label_attribute;
}

// Nothing is drawn for a section wholly outside the visible rows; with scroll_top 5 and a section
// at top_row 3, 6 high, skip is 2 and its third row is drawn at first_client_row.
void draw_section_part(int16_t window, const WindowRec& w, int16_t s, bool current) {
    if (s < 0 || s >= w.section_count) return;
    const SectionRec& sec = w.sections[s];
    if (sec.top_row >= w.scroll_top + w.client_rows || sec.top_row + sec.height < w.scroll_top) return;
    int skip = sec.top_row < w.scroll_top ? w.scroll_top - sec.top_row : 0;
    int row = w.first_client_row + std::max(0, sec.top_row - w.scroll_top);
    draw_section(window, s, static_cast<int16_t>(skip), static_cast<int16_t>(row),
                 static_cast<int16_t>(w.last_client_row - row + 1), current);
}

// The rectangle the help window keeps clear of for an item.
struct HelpRect {
    int16_t row;
    int16_t rows;
    int16_t right;
};

// The row is the value's screen row after scrolling, and the right edge is the value's last column
// turned into a screen column by adding left.
HelpRect item_help_rect(const WindowRec& w, int16_t item) {
    const ItemRec& it = w.items[item];
    return {static_cast<int16_t>(w.first_client_row + it.value_row - w.scroll_top), it.value_height,
            static_cast<int16_t>(it.value_column + it.value_width + w.left)};
}

}  // namespace

void redraw_sections(int16_t window, int16_t old_section, int16_t new_section) {
    const WindowRec* w = form_window(window);
    if (w == nullptr) return;
    draw_section_part(window, *w, old_section, false);
    draw_section_part(window, *w, new_section, true);
}

void focus_move(int16_t window, int16_t old_item, int16_t new_item) {
    WindowRec* w = form_window(window);
    if (w == nullptr) return;
    // An old item beyond the item count is treated as none, so nothing is taken off for it.
    if (old_item >= w->item_count) old_item = -1;
    bool section_changed = false;
    if (old_item >= 0) {
        const FocusMark& mark = w->focus;
        // The bar is taken away only when all its rows are inside the client rows, with the help
        // window hidden around the removal.
        if (mark.item != nullptr && mark.row >= w->first_client_row &&
            mark.row + mark.rows - 1 <= w->last_client_row) {
            help_hide();
            focus_remove(window);
            help_unhide();
        }
        section_changed = new_item >= 0 && new_item < w->item_count &&
                          w->items[old_item].section != w->items[new_item].section;
        // The mark is cleared even when its bar was off the visible rows.
        w->focus.item = nullptr;
    }
    // With no valid new item the focus only leaves the old one; the status lines are not drawn
    // again.
    if (new_item < 0 || new_item >= w->item_count) return;

    HelpBox& help = g_forms.help;
    g_forms.help_overlaps = 0;
    help.first_line = 0;
    help.text = w->items[new_item].descriptor->help;
    // same compares the text pointers, so equal text at another address counts as new.
    const bool same = help.text == help.last_text;
    const int16_t old_section = old_item >= 0 ? w->items[old_item].section : -1;
    const int16_t new_section = w->items[new_item].section;

    // When scroll_into_view returns non-zero, none of the section, help or old-value drawing below
    // is done; only the status and hint lines are drawn.
    if (scroll_into_view(window, section_changed ? -1 : 0, new_item) == 0) {
        if (section_changed && same_colours(*w, old_item, new_item)) section_changed = false;
        if (help.shown != 0) {
            HelpRect r = item_help_rect(*w, new_item);
            // The help window stays where it is when it keeps clear of the new item and is either
            // at least HELP_MIN_HEIGHT rows tall or pinned by the window's options.
            bool keeps_place = !help_overlap_test(r.row, r.rows, r.right) &&
                               (help.height >= HELP_MIN_HEIGHT || (w->options & FORM_OPT_PINNED_HELP) != 0);
            if (section_changed) {
                help_close(window);
                redraw_sections(window, old_section, new_section);
            } else if (keeps_place) {
                if (help.text == nullptr) {
                    help_close(window);
                } else if (!same) {
                    help.first_line = 0;
                    help.prepared_text = nullptr;
                    help_draw_text();
                }
                status_line(window);
                hint_line(window);
                return;
            } else {
                help_close(window);
            }
            // After a close, the help window opens again beside the new item when that item has
            // help text.
            if (help.text != nullptr) help_toggle(window, r.row, r.rows, r.right);
        } else if (section_changed) {
            redraw_sections(window, old_section, new_section);
        } else if (old_item >= 0 && item_visible(*w, old_item)) {
            // What the old item's handler left on it (the edit colours) goes.
            ScreenRect r = item_value_rect(*w, old_item);
            draw_item_value(window, old_item, 0, r.row, r.height, w->items[old_item].current_value_attribute);
        }
    }
    status_line(window);
    hint_line(window);
}
