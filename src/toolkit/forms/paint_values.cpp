// Text, number, date and time values and text boxes as a form shows them.
#include "toolkit/forms/paint_values.h"

#include <algorithm>
#include <cstring>

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/terminal/screen/frame_chars.h"
#include "toolkit/terminal/values/value_convert.h"
#include "toolkit/terminal/values/value_date_time.h"
#include "toolkit/terminal/values/value_shown_char.h"
#include "toolkit/terminal/text/text_wrap.h"

namespace {

// The style number handed to frame_chars for a text box's frame.
constexpr int16_t SINGLE_FRAME = 1;
// The most cells one text value draws; it is also the size of draw_text_value's buffer.
constexpr int16_t LINE_CELLS = 255;

ItemValueRef value_ref(const ItemDesc& d) { return {d.type, d.flags, d.value, d.data}; }

struct ValuePlace {
    const WindowRec* w;
    const ItemRec* rec;
    int16_t column;   // first column of the value area
};

// The value's first column is the window's left plus value_column plus 1. It returns false for a
// null window or an item out of range, and leaves `place` untouched.
bool value_place(int16_t window, int16_t item, ValuePlace& place) {
    const WindowRec* w = form_window(window);
    if (w == nullptr || item < 0 || item >= w->item_count) return false;
    place.w = w;
    place.rec = &w->items[item];
    place.column = static_cast<int16_t>(w->left + place.rec->value_column + 1);
    return true;
}

}  // namespace

// Prefilling with blanks makes cells past the text's end show as blanks. For ITEM_KEYNAME each
// byte becomes the high byte of the key given to shown_char: byte 65 becomes 16640.
void draw_text_value(int16_t row, int16_t column, const ItemDesc& desc, const char* text,
                     int16_t count, uint8_t attribute) {
    if (count <= 0) return;
    int16_t cells = std::min(count, LINE_CELLS);
    char shown[LINE_CELLS];
    std::memset(shown, ' ', sizeof shown);
    ItemValueRef ref = value_ref(desc);
    for (int i = 0; i < cells && text != nullptr && text[i] != '\0'; ++i) {
        auto byte = static_cast<uint8_t>(text[i]);
        uint16_t key = desc.type == ITEM_KEYNAME ? static_cast<uint16_t>(byte << 8) : byte;
        shown[i] = shown_char(&ref, key);
    }
    // All `cells` cells are written, the blanks too.
    clip_put_text(shown, cells, row, column, attribute);
}

void paint_text_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                      uint8_t attribute) {
    ValuePlace at;
    if (!value_place(window, item, at)) return;
    const ItemDesc& d = *at.rec->descriptor;
    const auto* text = static_cast<const char*>(d.value);
    if (text == nullptr) return;
    // A wrapping value skips first_entry plus skip wrapped lines and draws at most value_height
    // rows.
    if (item_text_wraps(d.flags)) {
        int16_t width = at.rec->value_width;
        draw_text_lines(at.column, row, 0,
                        skip_wrapped_lines(text, static_cast<int16_t>(at.rec->first_entry + skip), width),
                        std::min(rows, at.rec->value_height), attribute, width, 0);
        return;
    }
    int length = static_cast<int>(std::strlen(text));
    // The offset is held in 0..length. With length 30 and offset 40 it becomes 30, so only blanks
    // are drawn.
    int offset = std::min<int>(std::max<int16_t>(at.rec->horizontal_offset, 0), length);
    draw_text_value(row, at.column, d, text + offset, d.display_width, attribute);
    // The markers appear only when the field holds more than the value width. "<" shows while
    // scrolled right. ">" goes in the last display column while the rest of the text is wider than
    // the value.
    if (at.rec->value_width < d.length) {
        if (offset > 0) clip_put_text("<", 1, row, at.column, attribute);
        if (length - offset > at.rec->value_width)
            clip_put_text(">", 1, row, at.column + d.display_width - 1, attribute);
    }
}

void paint_number_value(int16_t window, int16_t item, int16_t, int16_t row, int16_t,
                        uint8_t attribute) {
    ValuePlace at;
    if (!value_place(window, item, at)) return;
    const ItemDesc& d = *at.rec->descriptor;
    if (d.value == nullptr) return;
    char text[VALUE_NUMBER_TEXT_SIZE] = "";
    ItemValueRef ref = value_ref(d);
    // The number is formatted by format_value and drawn over d.length cells.
    format_value(&ref, text);
    draw_text_value(row, at.column, d, text, d.length, attribute);
}

void paint_date_time_value(int16_t window, int16_t item, int16_t, int16_t row, int16_t,
                           uint8_t attribute) {
    ValuePlace at;
    if (!value_place(window, item, at)) return;
    const ItemDesc& d = *at.rec->descriptor;
    if (d.value == nullptr) return;
    char text[VALUE_TIME_TEXT_SIZE] = "";
    ItemValueRef ref = value_ref(d);
    // Every type other than ITEM_DATE is formatted as a time, on one line value_width wide.
    if (d.type == ITEM_DATE) format_date(text, &ref);
    else format_time(text, &ref);
    draw_text_lines(at.column, row, 0, text, 1, attribute, at.rec->value_width, 0);
}

void paint_textbox_value(int16_t window, int16_t item, int16_t skip, int16_t row, int16_t rows,
                         uint8_t attribute) {
    ValuePlace at;
    if (!value_place(window, item, at)) return;
    const ItemRec& rec = *at.rec;
    const ItemDesc& d = *rec.descriptor;
    // The frame is drawn even when the value is null, cut to the v visible rows.
    int16_t v = std::min<int16_t>(static_cast<int16_t>(rec.value_height - skip), rows);
    draw_frame(frame_chars(SINGLE_FRAME), row, at.column, rec.value_height, rec.value_width,
               attribute, skip, v);
    const auto* text = static_cast<const char*>(d.value);
    if (text == nullptr) return;
    // from is skip less one because the first skipped row is the top border. lines drops both
    // borders when the whole box shows, else one. With height 6, skip 2 and 10 rows, v is 4, from
    // 1, and 3 lines are drawn from `row`.
    int16_t columns = static_cast<int16_t>(rec.value_width - 3);
    int16_t from = skip == 0 ? 0 : static_cast<int16_t>(skip - 1);
    int16_t lines = skip == 0 && v == rec.value_height ? static_cast<int16_t>(v - 2)
                                                      : static_cast<int16_t>(v - 1);
    if (lines <= 0) return;
    draw_text_lines(static_cast<int16_t>(at.column + 1),
                    static_cast<int16_t>(skip == 0 ? row + 1 : row), 0,
                    skip_wrapped_lines(text, from, columns), lines, attribute, columns, 0);
}
