// List box painting.
#include "toolkit/forms/paint_list.h"

#include <algorithm>

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/frame_chars.h"
#include "toolkit/terminal/text/text_chars.h"
#include "toolkit/terminal/text/text_lines.h"
#include "toolkit/terminal/values/value_entry_marks.h"

namespace {

// The style number handed to frame_chars for a list's frame.
constexpr int16_t SINGLE_FRAME = 1;

// For a checklist the value is one byte per entry, marked when non-zero. For the other list types
// it is a single int16_t index of the chosen entry. A null value marks nothing.
bool entry_marked(const ItemDesc& d, int entry) {
    if (d.value == nullptr) return false;
    if (d.type == ITEM_CHECKLIST) return static_cast<const uint8_t*>(d.value)[entry] != 0;
    return *static_cast<const int16_t*>(d.value) == entry;
}

}  // namespace

int16_t list_mark_width(int16_t type) { return type == ITEM_LIST ? 1 : 3; }

void draw_list_lines(int16_t window, int16_t item, int16_t skipped, int16_t top, int16_t left,
                     int16_t count, int16_t inner_width, uint8_t attribute) {
    const WindowRec* w = form_window(window);
    if (w == nullptr || item < 0 || item >= w->item_count) return;
    const ItemRec& rec = w->items[item];
    const ItemDesc& d = *rec.descriptor;
    // The marks default to three blanks. entry_marks may replace the width and both marks through
    // the pointers.
    ItemValueRef ref{d.type, d.flags, d.value, d.data};
    int16_t mark_width = list_mark_width(d.type);
    const char* off_mark = "   ";
    const char* on_mark = "   ";
    entry_marks(&ref, &mark_width, &off_mark, &on_mark);
    // One inner column is kept after the text for ">". With inner width 20 and mark width 3, the
    // text takes 16 columns from left+3, and ">" lands at left+19, the last inner column.
    int text_width = inner_width - mark_width - 1;
    // Rows are limited to the entries from first_entry on. A row past entry_count fetches no
    // segment, so it gets blank text and only the off mark.
    int lines = std::min<int>(count, rec.entry_count - rec.first_entry);
    for (int i = 0; i < lines; ++i) {
        int entry = rec.first_entry + skipped + i;
        int row = top + i;
        int text_column = left + mark_width;
        const char* segment = nullptr;
        int16_t length = 0;
        // The segment starts horizontal_offset characters into the entry and is at most text_width
        // long.
        if (d.data != nullptr && entry < rec.entry_count && text_width > 0)
            length = line_segment(d.data, static_cast<int16_t>(entry), rec.horizontal_offset,
                                  &segment, static_cast<int16_t>(text_width));
        // The checklist blanks its text columns before writing the segment. The other types hand
        // the width to draw_hotkey_text, in the window's hot-key colour.
        if (d.type == ITEM_CHECKLIST) {
            clip_fill(' ', attribute, text_width, row, text_column);
            if (segment != nullptr) clip_put_text(segment, length, row, text_column, attribute);
        } else {
            draw_hotkey_text(segment != nullptr ? segment : "", static_cast<int16_t>(row),
                             static_cast<int16_t>(text_column), attribute, w->colours[ROLE_HOTKEY],
                             static_cast<int16_t>(text_width));
        }
        // "<" overwrites the first text column whenever the list is scrolled sideways.
        if (rec.horizontal_offset > 0) clip_put_text("<", 1, row, text_column, attribute);
        // ">" shows only when the segment filled the whole width and the next character is not a
        // line end, so the entry goes on past the edge.
        if (segment != nullptr && length == text_width && !text_is_line_end(segment[length]))
            clip_put_text(">", 1, row, text_column + text_width, attribute);
        // The off mark is always written first and the on mark over it, so the mark column never
        // keeps an earlier mark.
        clip_put_text(off_mark, mark_width, row, left, attribute);
        if (entry < rec.entry_count && entry_marked(d, entry))
            clip_put_text(on_mark, mark_width, row, left, attribute);
    }
}

// v is the visible part of the box. text_rows drops the top border when it is visible (skip 0) and
// the bottom one when v reaches it. With height 8, skip 3 and 3 rows, v is 3 and text_rows 3,
// drawn from `row` with skipped 2, since one skipped row was the border.
void paint_list_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                      uint8_t attribute) {
    const WindowRec* w = form_window(window);
    if (w == nullptr || item < 0 || item >= w->item_count) return;
    const ItemRec& rec = w->items[item];
    int16_t x = static_cast<int16_t>(w->left + rec.value_column + 1);
    int v = std::min<int>(rec.value_height - skip, rows);
    if ((rec.descriptor->flags & ITEM_FLAG_NO_FRAME) == 0)
        draw_frame(frame_chars(SINGLE_FRAME), row, x, rec.value_height, rec.value_width, attribute,
                   skip, static_cast<int16_t>(v));
    int text_rows = v - (skip == 0 ? 1 : 0) - (v >= rec.value_height - skip ? 1 : 0);
    if (text_rows <= 0) return;
    int16_t first_row = static_cast<int16_t>(skip == 0 ? row + 1 : row);
    int16_t skipped = static_cast<int16_t>(skip == 0 ? 0 : skip - 1);
    int16_t lines = static_cast<int16_t>(rec.value_height - 2);
    // The scroll bar is drawn on the right frame column when the entries exceed the inner lines.
    if (rec.entry_count > lines)
        draw_scroll_bar(window, first_row, static_cast<int16_t>(x + rec.value_width - 1), lines,
                        skipped, static_cast<int16_t>(text_rows), SCROLL_LIST, item);
    // The lines go inside the frame: one column in, value_width-2 wide.
    draw_list_lines(window, item, skipped, first_row, static_cast<int16_t>(x + 1),
                    static_cast<int16_t>(text_rows), static_cast<int16_t>(rec.value_width - 2),
                    attribute);
}
