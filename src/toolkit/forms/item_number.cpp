// The number entry handler: digits typed over or into a text copy of the
// number, converted back into the caller's variable on every pass.
#include "toolkit/forms/item_number.h"

#include <algorithm>
#include <cstring>

#include "toolkit/forms/item_common.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/forms/paint_values.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/time/sound.h"
#include "toolkit/terminal/values/value_char_filter.h"
#include "toolkit/terminal/values/value_convert.h"
#include "toolkit/terminal/values/value_shown_char.h"

namespace {

// Keys whose character lies below the plus sign (blank, "*", control keys,
// extended keys) leave a number field.
constexpr uint8_t FIRST_NUMBER_CHAR = 0x2B;
// The widest edit leaves the buffer's last byte for the terminating NUL, so a field of any width
// is edited over at most 21 columns.
constexpr int16_t MOST_COLUMNS = NUMBER_TEXT_SIZE - 1;

// Counts up to the first NUL but never past index 20, so a buffer with no NUL in its first 21
// bytes measures 21 instead of being read further.
int16_t length_of(const NumberEditor& ed) {
    return static_cast<int16_t>(strnlen(ed.text, NUMBER_TEXT_SIZE - 1));
}

// Removes the character at p: the text up to `end` moves one place left and
// index end - 1 becomes NUL.
void remove_at(NumberEditor& ed, int16_t p, int16_t end) {
    // A position at or past `end` removes nothing, so Backspace or Del at the edge leaves the text
    // as it is.
    if (p >= end) return;
    // The byte at index `end` moves too. Example: "123" with width 5 and p = 1 copies indices 2..5
    // down to 1..4, which gives "13", and then index 4 is cleared.
    std::memmove(ed.text + p, ed.text + p + 1, static_cast<size_t>(end - p));
    ed.text[end - 1] = '\0';
}

// Handles every key the switch below does not name. A key below FIRST_NUMBER_CHAR leaves the
// field. A read-only item returns. A key the value's filter refuses beeps, and so does one typed
// while the cursor stands past the last column.
EditStep type_key(NumberEditor& ed, ItemRec& rec, ItemDesc& d, uint16_t key) {
    if (key_char(key) < FIRST_NUMBER_CHAR) return EditStep::LEAVE;
    if (item_read_only(d)) return EditStep::RETURN;
    ItemValueRef ref = item_value_ref(d);
    if (ed.cursor_column > ed.last_column || accepts_char(key, &ref) == 0) return EditStep::BEEP;
    // The insert mode is shared screen state, and KEY_INS flips it through toggle_insert.
    const bool insert = screen_config().insert_flag != 0;
    if (insert) {
        int16_t length = length_of(ed);
        // Insert refuses a digit once the text fills the field or the buffer. With width 5, the
        // text "12345" beeps instead of pushing its last digit off.
        if (length >= ed.width || length >= MOST_COLUMNS) return EditStep::BEEP;
        // Moves the NUL along with the tail (length - position + 1 bytes). "123" at position 1
        // becomes "1223", and the new digit then overwrites index 1.
        std::memmove(ed.text + ed.position + 1, ed.text + ed.position,
                     static_cast<size_t>(length - ed.position + 1));
        ed.redraw = true;
    }
    // When typing at the end of the text, the next byte is cleared first, so the character added
    // there is followed by a NUL.
    if (ed.text[ed.position] == '\0') ed.text[ed.position + 1] = '\0';
    ed.text[ed.position] = static_cast<char>(key_char(key));
    // In overwrite mode only the cell under the cursor changed, so the run loop echoes that one
    // cell instead of redrawing. Insert mode has already set redraw.
    if (!insert) {
        ed.echo_column = ed.cursor_column;
        ed.echo_char = shown_char(&ref, key);
    }
    ed.position++;
    ed.cursor_column++;
    item_mark_changed(rec, d);
    // With auto-advance, typing into the last column ends the item, and the run loop hands it on
    // as a Tab.
    if (ed.cursor_column > ed.last_column && (d.flags & ITEM_FLAG_AUTO_ADVANCE) != 0)
        return EditStep::LEAVE_AS_TAB;
    return EditStep::STAY;
}

// The text in the focus colour over the edited columns.
void draw_editor_text(const NumberEditor& ed, const ItemRec& rec, const ItemDesc& d) {
    HelpBracket bracket;
    draw_text_value(ed.row, ed.first_column, d, ed.text, ed.width, rec.focus_attribute);
}

// Parks the cursor on the field's first column when the item is left.
void leave(const NumberEditor& ed) { cursor_move(ed.row, ed.first_column); }

}  // namespace

EditStep number_apply_key(NumberEditor& ed, ItemRec& rec, ItemDesc& d, uint16_t key) {
    // Cleared on every key, so a key that types nothing paints no echo: the run loop paints only
    // when this is 0 or more.
    ed.echo_column = -1;
    const bool read_only = item_read_only(d);
    switch (key) {
    // These keys end the item and stay in the result for the caller.
    case KEY_ESC:
    case KEY_TAB:
    case KEY_SHIFT_TAB:
    case KEY_ENTER:
    case KEY_UP:
    case KEY_DOWN:
        return EditStep::LEAVE;
    case KEY_BACKSPACE:
        // Steps back one place and removes the character now under the cursor. At the first
        // column, or on a read-only item, the text is left as it is.
        if (!read_only && ed.cursor_column > ed.first_column) {
            ed.cursor_column--;
            ed.position--;
            remove_at(ed, ed.position, ed.width);
            ed.redraw = true;
            item_mark_changed(rec, d);
        }
        return EditStep::STAY;
    case KEY_DEL:
        // Deletes only when a character stands under the cursor.
        if (!read_only && ed.text[ed.position] != '\0' && ed.position < ed.width) {
            remove_at(ed, ed.position, ed.width);
            ed.redraw = true;
            item_mark_changed(rec, d);
        }
        return EditStep::STAY;
    case KEY_LEFT:
        if (!read_only && ed.cursor_column > ed.first_column) {
            ed.cursor_column--;
            ed.position--;
        }
        return EditStep::STAY;
    case KEY_RIGHT:
        // Right stops at the end of the text as well as at the last column, so the cursor never
        // stands past a gap.
        if (!read_only && ed.cursor_column < ed.last_column && ed.text[ed.position] != '\0') {
            ed.cursor_column++;
            ed.position++;
        }
        return EditStep::STAY;
    case KEY_HOME:
        ed.cursor_column = ed.first_column;
        ed.position = 0;
        return EditStep::STAY;
    case KEY_END:
        // Puts the cursor right after the last character, capped at the width. "42" in a 6-column
        // field gives position 2 and cursor first_column + 2.
        ed.position = std::min(length_of(ed), ed.width);
        ed.cursor_column = static_cast<int16_t>(ed.first_column + ed.position);
        return EditStep::STAY;
    case KEY_INS:
        toggle_insert();
        return EditStep::STAY;
    case KEY_F1:
        return EditStep::HELP;
    default:
        return type_key(ed, rec, d, key);
    }
}

void run_number_item(int16_t window, RunResult* result) {
    ItemContext ctx{};
    if (!item_begin_value(window, ctx, result)) return;
    ItemRec& rec = *ctx.rec;
    ItemDesc& d = *ctx.desc;
    const bool read_only = item_read_only(d);
    if (!read_only) cursor_show();
    ScreenRect place = item_value_rect(*ctx.w, ctx.index);
    // Zero-initialised, so redraw starts false and the text starts empty until format_value fills
    // it.
    NumberEditor ed{};
    ed.row = place.row;
    ed.first_column = place.column;
    // A 30-column value area is edited over 21 columns, and a negative width becomes 0.
    ed.width = static_cast<int16_t>(std::clamp<int>(place.width, 0, MOST_COLUMNS));
    // With width 0 the last column is first_column - 1, so a cursor on the first column counts as
    // past it and every typed character beeps.
    ed.last_column = static_cast<int16_t>(place.column + ed.width - 1);
    ed.echo_column = -1;
    ItemValueRef ref = item_value_ref(d);
    format_value(&ref, ed.text);
    // The cursor starts where the user clicked, but never beyond the end of the
    // text: a digit typed past it would stand after a gap that ends the number.
    ed.cursor_column = item_start_column(ed.row, ed.first_column, ed.last_column);
    // Caps the position at the text length. With the text "7", a click on the third column gives
    // position 1, and the next line moves the cursor to first_column + 1.
    ed.position = std::min<int16_t>(static_cast<int16_t>(ed.cursor_column - ed.first_column), length_of(ed));
    ed.cursor_column = static_cast<int16_t>(ed.first_column + ed.position);
    if (item_take_focus_mark(ctx, place.row, place.column, 1, place.width)) item_paint_focus(ctx);

    WriteBack write_back(ref, ed.text);
    for (;;) {
        // Stored again on every pass, including the pass before a wait that ends the item, so the
        // caller's variable already holds the final text when the handler returns.
        write_back.store();
        const EditWait wait = item_edit_wait(ctx, read_only, ed.row, ed.cursor_column, result);
        if (wait == EditWait::AGAIN) continue;
        // A non-key event ends the item: the cursor is parked and the next line returns.
        if (wait == EditWait::EVENT) leave(ed);
        if (wait != EditWait::KEY) return;
        EditStep step = number_apply_key(ed, rec, d, result->key);
        // A full redraw wins over the single-cell echo, and the flag is reset so the next key
        // starts clean.
        if (ed.redraw) {
            draw_editor_text(ed, rec, d);
            ed.redraw = false;
        } else if (ed.echo_column >= 0) {
            item_paint_echo(ed.row, ed.echo_column, ed.echo_char, rec.focus_attribute);
        }
        if (item_edit_step_goes_on(step, ctx, result)) continue;
        // Auto-advance reaches the caller as an ordinary Tab key.
        if (step == EditStep::LEAVE_AS_TAB) result->key = KEY_TAB;
        // A RETURN step leaves the cursor where it stands.
        if (step != EditStep::RETURN) leave(ed);
        return;
    }
}
