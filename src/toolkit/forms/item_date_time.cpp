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

int16_t position_of(const DateTimeEditor& ed) {
    return static_cast<int16_t>(ed.cursor_column - ed.first_column);
}

// Reads the text at the cursor's index, so it is only asked while the cursor is between the first
// and last column, as the callers in this file check first.
bool digit_under_cursor(const DateTimeEditor& ed) {
    return value_is_digit(static_cast<unsigned char>(ed.text[position_of(ed)]));
}

// The leaving keys give RETURN before the read-only check, so Esc, Tab, Enter and Up or Down still
// leave a read-only item. Left and Right at the ends of the text also return, and on a read-only
// item they always return.
EditStep apply_key(DateTimeEditor& ed, ItemRec& rec, ItemDesc& d, uint16_t key) {
    const bool read_only = item_read_only(d);
    switch (key) {
    case KEY_ESC:
    case KEY_TAB:
    case KEY_SHIFT_TAB:
    case KEY_ENTER:
    case KEY_UP:
    case KEY_DOWN:
        return EditStep::RETURN;
    case KEY_F1:
        return EditStep::HELP;
    // Home and End may land on a separator; date_time_apply_key moves the cursor on to a digit
    // afterwards.
    case KEY_HOME:
        ed.cursor_column = ed.first_column;
        return EditStep::STAY;
    case KEY_END:
        ed.cursor_column = ed.last_column;
        return EditStep::STAY;
    case KEY_LEFT:
        if (read_only || ed.cursor_column <= ed.first_column) return EditStep::RETURN;
        ed.cursor_column--;
        // After the step back, a separator under the cursor is skipped by one more cell, never
        // past the first column. For example, from the first minute digit past the colon to the
        // last hour digit.
        if (ed.cursor_column > ed.first_column && !digit_under_cursor(ed)) ed.cursor_column--;
        return EditStep::STAY;
    case KEY_RIGHT:
        if (read_only || ed.cursor_column >= ed.last_column) return EditStep::RETURN;
        ed.cursor_column++;
        return EditStep::STAY;
    default:
        break;
    }
    // Keys that give no character return, and so does every character on a read-only item.
    if (key_char(key) == 0 || read_only) return EditStep::RETURN;
    ItemValueRef ref = item_value_ref(d);
    // At last column + 1, after the last cell was typed, there is no cell to overtype, so the key
    // beeps. A character that accepts_char refuses for this value also beeps.
    if (ed.cursor_column > ed.last_column || accepts_char(key, &ref) == 0) return EditStep::BEEP;
    char digit = static_cast<char>(key_char(key));
    // The echo names the one cell the run loop paints for this key.
    ed.echo_column = ed.cursor_column;
    ed.echo_char = digit;
    ed.text[position_of(ed)] = digit;
    ed.cursor_column++;
    item_mark_changed(rec, d);
    // Typing into the last cell moves the cursor past the text. With auto-advance, the item then
    // leaves as if Tab had been pressed.
    if (ed.cursor_column > ed.last_column && (d.flags & ITEM_FLAG_AUTO_ADVANCE) != 0)
        return EditStep::LEAVE_AS_TAB;
    return EditStep::STAY;
}

}  // namespace

// Stops at the last column even when that cell is a separator.
void date_time_rest_on_digit(DateTimeEditor& ed) {
    while (ed.cursor_column < ed.last_column && !digit_under_cursor(ed)) ed.cursor_column++;
}

EditStep date_time_apply_key(DateTimeEditor& ed, ItemRec& rec, ItemDesc& d, uint16_t key) {
    // Cleared for every key, so only a digit typed by this key is echoed.
    ed.echo_column = -1;
    EditStep step = apply_key(ed, rec, d, key);
    date_time_rest_on_digit(ed);
    return step;
}

void run_date_time_item(int16_t window, RunResult* result) {
    ItemContext ctx{};
    if (!item_begin_value(window, ctx, result)) return;
    ItemRec& rec = *ctx.rec;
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
    // For example, a text of 8 characters in a field of width 10 at column 20 gives 8 columns and
    // a last column of 27.
    ed.last_column = static_cast<int16_t>(place.column + columns - 1);
    ed.cursor_column = columns > 0 ? item_start_column(ed.row, ed.first_column, ed.last_column)
                                   : ed.first_column;
    ed.echo_column = -1;
    if (item_take_focus_mark(ctx, place.row, place.column, 1, place.width)) item_paint_focus(ctx);
    // With no cell to edit, the item only hands one event on.
    if (columns <= 0) {
        item_pass_one_event(window, result);
        return;
    }

    WriteBack write_back(ref, ed.text);
    date_time_rest_on_digit(ed);
    for (;;) {
        write_back.store();
        const EditWait wait = item_edit_wait(ctx, read_only, ed.row, ed.cursor_column, result);
        // On AGAIN the text is stored again before the next wait. Any wait other than a key ends
        // the handler.
        if (wait == EditWait::AGAIN) continue;
        if (wait != EditWait::KEY) return;
        EditStep step = date_time_apply_key(ed, rec, d, result->key);
        if (ed.echo_column >= 0) item_paint_echo(ed.row, ed.echo_column, ed.echo_char, rec.focus_attribute);
        if (item_edit_step_goes_on(step, ctx, result)) continue;
        // The caller sees the auto-advance exit as a plain Tab key.
        if (step == EditStep::LEAVE_AS_TAB) result->key = KEY_TAB;
        return;
    }
}
