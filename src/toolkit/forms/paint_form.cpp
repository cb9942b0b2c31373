// Window, content, section and item value painting.
#include "toolkit/forms/paint_form.h"

#include <algorithm>

#include "toolkit/forms/button_row.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/item_table.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/text/text_wrap.h"

namespace {

// Subtracted with the section's indent from the window width to give the column at which section
// text wraps; with width 40 and indent 2 the text wraps at 34.
constexpr int16_t BORDER = 4;
// Kind 3 windows carry no button row; no kind of this toolkit has that number.
constexpr int16_t KIND_WITHOUT_BUTTON_ROW = 3;

}  // namespace

// The painter comes from the item_ops table by the descriptor's type. A window or item out of
// range, a skip at or past the value's height, no rows left, or a type without a paint function
// draws nothing.
void draw_item_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                     uint8_t attribute) {
    const WindowRec* w = form_window(window);
    if (w == nullptr || item < 0 || item >= w->item_count) return;
    const ItemRec& rec = w->items[item];
    if (skip >= rec.value_height || rows <= 0) return;
    const ItemOps* ops = item_ops(rec.descriptor->type);
    if (ops != nullptr && ops->paint != nullptr) ops->paint(window, item, skip, row, rows, attribute);
}

// The section's own text is drawn first, then each of its items. An item's label and its value are
// each clipped on their own against the window from `row` to row+rows. The result lets
// draw_content stack the next section directly below.
int16_t draw_section(int16_t window, int16_t s, int16_t skip, int16_t row, int16_t rows, bool current) {
    const WindowRec* w = form_window(window);
    if (w == nullptr || s < 0 || s >= w->section_count) return 0;
    const SectionRec& sec = w->sections[s];
    const SectionDesc& d = *sec.descriptor;
    const int y = row, n = rows;
    if (d.text != nullptr) {
        // skip_wrapped_lines drops the first `skip` wrapped lines, so a section scrolled partly
        // off the top starts at its first visible line.
        int16_t wrap = static_cast<int16_t>(w->width - d.indent - BORDER);
        draw_text_lines(static_cast<int16_t>(w->left + d.indent + 1), row, 0,
                        skip_wrapped_lines(d.text, skip, wrap), rows,
                        current ? sec.current_text_attribute : sec.text_attribute, wrap, 0);
    }
    // The items of a section must be consecutive from first_item: the loop stops at the first item
    // of another section.
    for (int16_t i = sec.first_item; i < w->item_count && w->items[i].section == s; ++i) {
        const ItemRec& it = w->items[i];
        // The label's screen row may lie above `row` when it is scrolled off. With row 5,
        // label_row 2 and skip 4, l is 3, so drawing starts at row 5 with two wrapped label lines
        // dropped.
        int l = y + it.label_row - skip;
        int start = std::max(l, y);
        if (start < y + n && it.descriptor->label != nullptr) {
            int from = l < y ? y - l : 0;
            draw_text_lines(static_cast<int16_t>(w->left + it.label_column + 1),
                            static_cast<int16_t>(start), 0,
                            skip_wrapped_lines(it.descriptor->label, static_cast<int16_t>(from), it.label_width),
                            static_cast<int16_t>(y + n - start),
                            current ? it.current_label_attribute : it.label_attribute, it.label_width, 0);
        }
        // The value sits value_row_offset rows below its label. `cut` counts the value's rows
        // above `row` and becomes the painter's skip.
        int u = y + it.label_row + it.value_row_offset - skip;
        int cut = u < y ? y - u : 0;
        start = std::max(u, y);
        if (start < y + n)
            draw_item_value(window, i, static_cast<int16_t>(cut), static_cast<int16_t>(start),
                            static_cast<int16_t>(y + n - start),
                            current ? it.current_value_attribute : it.value_attribute);
    }
    // This is how many rows the section used: its height less the skip, never more than the rows
    // offered and never below 0. With height 10, skip 3 and 20 rows it is 7.
    return static_cast<int16_t>(std::max(0, std::min<int>(n, sec.height - skip)));
}

void draw_content(int16_t window, int16_t scroll_bar) {
    const WindowRec* w = form_window(window);
    if (w == nullptr || w->section_count == 0) return;
    int rows = w->client_rows;
    int y = w->first_client_row;
    // This finds the section holding scroll_top. It stops at the last section, so a scroll_top
    // below all sections still starts there.
    int16_t s = 0;
    while (s < w->section_count - 1 &&
           w->scroll_top >= w->sections[s].top_row + w->sections[s].height)
        s++;
    int offset = w->scroll_top - w->sections[s].top_row;
    for (; rows > 0 && s < w->section_count; ++s) {
        int d = draw_section(window, s, static_cast<int16_t>(offset), static_cast<int16_t>(y),
                             static_cast<int16_t>(rows), s == w->current_section);
        // Only the first section drawn is entered partway; the ones after it start at their row 0.
        offset = 0;
        rows -= d;
        y += d;
    }
    // The form's scroll bar covers the whole client area, and is drawn only for -1 and more than
    // one page.
    if (scroll_bar == -1 && w->pages > 1)
        draw_scroll_bar(window, w->first_client_row, w->right_inner_column, w->client_rows, 0,
                        w->client_rows, SCROLL_FORM, -1);
}

void draw_window(int16_t window, int16_t scroll_bar) {
    WindowRec* w = form_window(window);
    if (w == nullptr) return;
    // The box comes first so that the title, content and buttons written after it land on top of
    // it.
    draw_window_box(w->frame_characters, w->top, w->left, w->height, w->width,
                    w->colours[ROLE_FRAME], w->colours[ROLE_WINDOW], w->kind != WIN_SCREEN);
    draw_title(window);
    draw_content(window, scroll_bar);
    // The separator goes on the row just under the client area, across the inner width, from
    // left+1 for width-2 columns. button_count is taken from what draw_buttons reports.
    if (w->button_rows > 0 && w->kind != WIN_SCREEN && w->kind != KIND_WITHOUT_BUTTON_ROW) {
        draw_separator(w->frame_characters, static_cast<int16_t>(w->last_client_row + 1),
                       static_cast<int16_t>(w->left + 1), static_cast<int16_t>(w->width - 2),
                       w->colours[ROLE_FRAME]);
        w->button_count = draw_buttons(window);
    }
}
