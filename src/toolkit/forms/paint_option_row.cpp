// Option row layout and painting.
#include "toolkit/forms/paint_option_row.h"

#include <algorithm>

#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/terminal/text/text_lines.h"
#include "toolkit/terminal/values/value_entry_marks.h"

namespace {

// Most characters of one option's text that are fetched and shown.
constexpr int16_t OPTION_TEXT_MAX = 80;
// Blank columns between one option and the next.
constexpr int16_t OPTION_GAP = 2;
constexpr int16_t OPTION_MARK_WIDTH = 3;

// For a check row the value is one byte per option. Otherwise it is the int16_t index of the
// chosen option. A null value marks nothing.
bool option_marked(const ItemDesc& d, int option) {
    if (d.value == nullptr) return false;
    if (d.type == ITEM_CHECKROW) return static_cast<const uint8_t*>(d.value)[option] != 0;
    return *static_cast<const int16_t*>(d.value) == option;
}

}  // namespace

// count is set to 0 first, so a bad window or item leaves an empty area. Each option is the mark
// plus its text. With "Yes" and "No" from column 10, they start at 10 (width 6) and 18 (width 5).
void option_row_layout(int16_t window, int16_t item, OptionRowArea& area) {
    area.count = 0;
    const WindowRec* w = form_window(window);
    if (w == nullptr || item < 0 || item >= w->item_count) return;
    const ItemRec& rec = w->items[item];
    ScreenRect place = item_value_rect(*w, item);
    area.row = place.row;
    // The option count is clamped to 0..OPTION_ROW_MAX.
    area.count = static_cast<int16_t>(std::clamp<int>(rec.entry_count, 0, OPTION_ROW_MAX));
    int x = place.column;
    char text[OPTION_TEXT_MAX + 1];
    for (int i = 0; i < area.count; ++i) {
        // Without data an option's width is the mark alone.
        int16_t length = rec.descriptor->data == nullptr
                             ? 0
                             : copy_line_segment(rec.descriptor->data, static_cast<int16_t>(i), 0,
                                                 text, OPTION_TEXT_MAX);
        area.start[i] = static_cast<int16_t>(x);
        area.width[i] = static_cast<int16_t>(OPTION_MARK_WIDTH + length);
        x += area.width[i] + OPTION_GAP;
    }
}

// The row is a single line, so skip and rows are ignored. The layout and each option's text are
// fetched anew on every paint.
void paint_option_row_value(int16_t window, int16_t item, int16_t, int16_t row, int16_t,
                            uint8_t attribute) {
    const WindowRec* w = form_window(window);
    if (w == nullptr || item < 0 || item >= w->item_count) return;
    const ItemDesc& d = *w->items[item].descriptor;
    OptionRowArea area{};
    option_row_layout(window, item, area);
    ItemValueRef ref{d.type, d.flags, d.value, d.data};
    int16_t mark_width = OPTION_MARK_WIDTH;
    const char* off_mark = "( )";
    const char* on_mark = "( )";
    // The marks default to "( )". entry_marks may replace them and their width.
    entry_marks(&ref, &mark_width, &off_mark, &on_mark);
    char text[OPTION_TEXT_MAX + 1];
    for (int i = 0; i < area.count; ++i) {
        int16_t length = copy_line_segment(d.data, static_cast<int16_t>(i), 0, text, OPTION_TEXT_MAX);
        clip_put_text(option_marked(d, i) ? on_mark : off_mark, mark_width, row, area.start[i], attribute);
        clip_put_text(text, length, row, area.start[i] + mark_width, attribute);
    }
}
