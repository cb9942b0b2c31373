// The date and time handler: overtyping the digits of the value's text, which
// goes back into the caller's value before every event is read.
#include "toolkit/forms/item_date_time.h"

#include <algorithm>
#include <cstring>

#include "toolkit/forms/item_common.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/time/sound.h"
#include "toolkit/terminal/values/value_char_filter.h"
#include "toolkit/terminal/values/value_convert.h"
#include "toolkit/terminal/values/value_date_time.h"
#include "toolkit/terminal/values/value_numbers.h"

namespace {

struct DateTimeEditor {
    int16_t row;
    int16_t first_column;
    int16_t last_column;   // the last column that holds a character of the text
    int16_t cursor_column;
    char text[VALUE_TIME_TEXT_SIZE];
};

int16_t position_of(const DateTimeEditor& ed) {
    return static_cast<int16_t>(ed.cursor_column - ed.first_column);
}

bool digit_under_cursor(const DateTimeEditor& ed) {
    return value_is_digit(static_cast<unsigned char>(ed.text[position_of(ed)]));
}

}  // namespace

void run_date_time_item(int16_t window, RunResult* result) {
    ItemContext ctx{};
    if (!item_begin_value(window, ctx, result)) return;
    ItemDesc& d = *ctx.desc;
    const bool read_only = item_read_only(d);
    if (!read_only) cursor_show();
    ItemValueRef ref = item_value_ref(d);
    DateTimeEditor ed{};
    if (d.type == ITEM_DATE) format_date(ed.text, &ref);
    else format_time(ed.text, &ref);
    ScreenRect place = item_value_rect(*ctx.w, ctx.index);
    // The cursor moves over the characters of the text that the field shows:
    // a template that makes a text shorter or longer than the field is edited
    // over the part that is both text and field.
    int16_t columns = static_cast<int16_t>(
        std::min<size_t>(std::strlen(ed.text), static_cast<size_t>(std::max<int16_t>(place.width, 0))));
    ed.row = place.row;
    ed.first_column = place.column;
    ed.last_column = static_cast<int16_t>(place.column + columns - 1);
    ed.cursor_column = columns > 0 ? item_start_column(ed.row, ed.first_column, ed.last_column)
                                   : ed.first_column;
    if (item_take_focus_mark(ctx, place.row, place.column, 1, place.width)) item_paint_focus(ctx);
    if (columns <= 0) {
        item_pass_one_event(window, result);
        return;
    }

    WriteBack write_back(ref, ed.text);
    for (;;) {
        write_back.store();
        // The cursor rests on digits only: past a separator it moves on.
        while (ed.cursor_column < ed.last_column && !digit_under_cursor(ed)) ed.cursor_column++;
        const EditWait wait = item_edit_wait(ctx, read_only, ed.row, ed.cursor_column, result);
        if (wait == EditWait::AGAIN) continue;
        if (wait != EditWait::KEY) return;
        uint16_t key = result->key;
        switch (key) {
        case KEY_ESC:
        case KEY_TAB:
        case KEY_SHIFT_TAB:
        case KEY_ENTER:
        case KEY_UP:
        case KEY_DOWN:
            return;
        case KEY_F1:
            item_help_key(ctx, result);
            continue;
        case KEY_HOME:
            ed.cursor_column = ed.first_column;
            continue;
        case KEY_END:
            ed.cursor_column = ed.last_column;
            continue;
        case KEY_LEFT:
            if (read_only || ed.cursor_column <= ed.first_column) return;
            ed.cursor_column--;
            if (ed.cursor_column > ed.first_column && !digit_under_cursor(ed)) ed.cursor_column--;
            continue;
        case KEY_RIGHT:
            if (read_only || ed.cursor_column >= ed.last_column) return;
            ed.cursor_column++;
            continue;
        default:
            break;
        }
        if (key_char(key) == 0 || read_only) return;
        if (ed.cursor_column > ed.last_column || accepts_char(key, &ref) == 0) {
            click();
            continue;
        }
        char digit = static_cast<char>(key_char(key));
        {
            HelpBracket bracket;
            clip_put_text(&digit, 1, ed.row, ed.cursor_column, ctx.rec->focus_attribute);
        }
        ed.text[position_of(ed)] = digit;
        ed.cursor_column++;
        item_mark_changed(ctx);
        if (ed.cursor_column > ed.last_column && (d.flags & ITEM_FLAG_AUTO_ADVANCE) != 0) {
            result->key = KEY_TAB;
            return;
        }
    }
}
