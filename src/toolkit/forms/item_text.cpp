// The text entry handler: one-line editing of the caller's buffer with insert
// and overwrite, horizontal scrolling behind "<" and ">", password and key
// legend display, read-only menu choices, auto-advance and leave-on-change.
#include "toolkit/forms/item_text.h"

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
#include "toolkit/terminal/values/value_shown_char.h"

namespace {

constexpr int TAB_STOP = 8;

int16_t max_length(const ItemDesc& d) { return d.length < 0 ? int16_t{0} : d.length; }
char* buffer_of(ItemDesc& d) { return static_cast<char*>(d.value); }

int16_t text_length(const ItemDesc& d) {
    return static_cast<int16_t>(strnlen(static_cast<const char*>(d.value), max_length(d) + 1));
}

// Columns the text takes with each TAB running to the next multiple of 8. The
// bytes of a key-name item are scan codes, one cell each.
int text_columns(const ItemDesc& d) {
    const char* t = static_cast<const char*>(d.value);
    int columns = 0;
    for (int i = 0; t[i] != '\0'; ++i)
        columns = (t[i] == '\t' && d.type != ITEM_KEYNAME) ? (columns / TAB_STOP + 1) * TAB_STOP
                                                          : columns + 1;
    return columns;
}

int16_t shown_width(const TextEditor& ed) {
    return static_cast<int16_t>(ed.last_column - ed.first_column + 1);
}

void mark_changed(ItemRec& rec, ItemDesc& desc) {
    rec.changed = -1;
    desc.flags |= ITEM_FLAG_CHANGED;
}

// Removes the character at p: the bytes up to the max length move one place
// left and the last place of the text becomes NUL.
void delete_at(TextEditor& ed, ItemRec& rec, ItemDesc& d, int16_t p) {
    char* buf = buffer_of(d);
    int16_t max = max_length(d);
    std::memmove(buf + p, buf + p + 1, static_cast<size_t>(max - p));
    buf[max - 1] = '\0';
    mark_changed(rec, d);
    ed.redraw = true;
}

EditStep type_key(TextEditor& ed, ItemRec& rec, ItemDesc& d, uint16_t key) {
    char* buf = buffer_of(d);
    int16_t max = max_length(d);
    ItemValueRef ref{d.type, d.flags, d.value, d.data};
    if (ed.position >= max || accepts_char(key, &ref) == 0) return EditStep::BEEP;
    // The first column of a scrolled field shows "<": nothing is typed there.
    if (ed.cursor_column == ed.first_column && rec.horizontal_offset > 0) return EditStep::STAY;
    if (screen_config().insert_flag != 0) {
        if (text_columns(d) >= max) return EditStep::BEEP;
        int16_t length = text_length(d);
        std::memmove(buf + ed.position + 1, buf + ed.position, static_cast<size_t>(length - ed.position + 1));
        ed.redraw = true;
    }
    if (buf[ed.position] == '\0') buf[ed.position + 1] = '\0';
    buf[ed.position] = static_cast<char>(d.type == ITEM_KEYNAME ? key_scan(key) : key_char(key));
    ed.position++;
    if (!ed.redraw) {
        ed.echo_column = ed.cursor_column;
        ed.echo_char = shown_char(&ref, key);
    }
    ed.cursor_column++;
    if (ed.cursor_column > ed.last_column && max > shown_width(ed)) {
        ed.cursor_column = ed.last_column;
        rec.horizontal_offset++;
        ed.redraw = true;
    }
    mark_changed(rec, d);
    if (ed.cursor_column > ed.last_column && (d.flags & ITEM_FLAG_AUTO_ADVANCE) != 0)
        return EditStep::LEAVE_AS_TAB;
    return EditStep::STAY;
}

// The visible part of the text in the focus colour, with "<" and ">" where
// text is hidden.
void draw_editor_text(const TextEditor& ed, const ItemRec& rec, const ItemDesc& d) {
    const char* buf = static_cast<const char*>(d.value);
    int16_t length = text_length(d);
    int16_t offset = rec.horizontal_offset;
    int16_t width = shown_width(ed);
    draw_text_value(ed.row, ed.first_column, d, buf + offset, width, rec.focus_attribute);
    if (offset > 0) clip_put_text("<", 1, ed.row, ed.first_column, rec.focus_attribute);
    if (length - offset > width) clip_put_text(">", 1, ed.row, ed.last_column, rec.focus_attribute);
}

}  // namespace

int16_t text_make_safe(ItemRec& rec, ItemDesc& desc) {
    if (desc.value == nullptr) return 0;
    int16_t max = max_length(desc);
    int16_t length = text_length(desc);
    if (length > max) {
        buffer_of(desc)[max] = '\0';
        length = max;
    }
    if (rec.horizontal_offset < 0) rec.horizontal_offset = 0;
    if (rec.horizontal_offset > length) rec.horizontal_offset = length;
    return length;
}

EditStep text_apply_key(TextEditor& ed, ItemRec& rec, ItemDesc& d, uint16_t key) {
    ed.echo_column = -1;
    const bool read_only = (d.flags & ITEM_FLAG_READ_ONLY) != 0;
    const bool scrolls_only = (d.flags & ITEM_FLAG_SINGLE_LINE) != 0;
    char* buf = buffer_of(d);
    int16_t max = max_length(d);
    int16_t width = shown_width(ed);
    switch (key) {
    case KEY_ESC:
    case KEY_TAB:
    case KEY_SHIFT_TAB:
    case KEY_ENTER:
    case KEY_UP:
    case KEY_DOWN:
        return EditStep::LEAVE;
    case KEY_BACKSPACE:
        if (read_only) return EditStep::RETURN;
        if (ed.position > 0) {
            ed.position--;
            if (ed.cursor_column == ed.first_column) rec.horizontal_offset--;
            else ed.cursor_column--;
            delete_at(ed, rec, d, ed.position);
        }
        return EditStep::STAY;
    case KEY_DEL:
        if (read_only) return EditStep::RETURN;
        if (buf[ed.position] != '\0') delete_at(ed, rec, d, ed.position);
        return EditStep::STAY;
    case KEY_LEFT:
        if (read_only && !scrolls_only) return EditStep::RETURN;
        if (!scrolls_only && ed.cursor_column > ed.first_column) {
            ed.cursor_column--;
            ed.position--;
        } else if (rec.horizontal_offset > 0) {
            rec.horizontal_offset--;
            ed.position--;
            ed.redraw = true;
        }
        return EditStep::STAY;
    case KEY_RIGHT:
        if (read_only && !scrolls_only) return EditStep::RETURN;
        if (buf[ed.position] == '\0') return EditStep::STAY;
        if (!scrolls_only && ed.cursor_column < ed.last_column) {
            ed.cursor_column++;
            ed.position++;
        } else if (max - rec.horizontal_offset > width) {
            rec.horizontal_offset++;
            ed.position++;
            ed.redraw = true;
        }
        return EditStep::STAY;
    case KEY_HOME:
        if (rec.horizontal_offset != 0) {
            rec.horizontal_offset = 0;
            ed.redraw = true;
        }
        ed.cursor_column = ed.first_column;
        ed.position = 0;
        return EditStep::STAY;
    case KEY_END: {
        // A text shown word-wrapped over several rows is not scrolled: one
        // scrolled line drawn over its first row would garble it.
        if (buf[ed.position] == '\0' || item_text_wraps(d.flags)) return EditStep::STAY;
        int16_t length = text_length(d);
        if (max > width && rec.horizontal_offset < length - width) {
            rec.horizontal_offset = static_cast<int16_t>(length - width);
            ed.redraw = true;
        }
        ed.cursor_column = static_cast<int16_t>(ed.first_column + length - rec.horizontal_offset - 1);
        ed.position = static_cast<int16_t>(length - 1);
        return EditStep::STAY;
    }
    case KEY_INS:
        if (read_only) return EditStep::RETURN;
        toggle_insert();
        return EditStep::STAY;
    case KEY_F1:
        return EditStep::HELP;
    case KEY_ALT_ALONE:
        return ed.screen_window ? EditStep::LEAVE : EditStep::STAY;
    default:
        break;
    }
    if (key_char(key) < 0x20) return EditStep::LEAVE;
    if (read_only) return EditStep::BEEP;
    return type_key(ed, rec, d, key);
}

void run_text_item(int16_t window, RunResult* result) {
    ItemContext ctx{};
    if (!item_begin_value(window, ctx, result)) return;
    ItemRec& rec = *ctx.rec;
    ItemDesc& d = *ctx.desc;
    const bool read_only = item_read_only(d);
    if (!read_only) {
        cursor_show();
        if (screen_config().insert_flag != 0) cursor_shape_alt();
        else cursor_shape_normal();
    }

    ScreenRect place = item_value_rect(*ctx.w, ctx.index);
    TextEditor ed{};
    ed.row = place.row;
    ed.first_column = place.column;
    ed.last_column = static_cast<int16_t>(place.column + place.width - 1);
    ed.echo_column = -1;
    ed.screen_window = ctx.w->kind == WIN_SCREEN;
    int16_t old_offset = rec.horizontal_offset;
    int16_t length = text_make_safe(rec, d);
    ed.redraw = rec.horizontal_offset != old_offset;
    // A click into the field put the cursor on the clicked column (and a
    // flag-20h item that returned left it where typing goes on): it stays there
    // when that column holds a character of the text or the place right after
    // it; further right it starts at the first column.
    ed.cursor_column = item_start_column(ed.row, ed.first_column, ed.last_column);
    ed.position = static_cast<int16_t>(rec.horizontal_offset + ed.cursor_column - ed.first_column);
    if (ed.position > length) {
        ed.cursor_column = ed.first_column;
        ed.position = rec.horizontal_offset;
    }

    if (item_take_focus_mark(ctx, place.row, place.column, place.height, place.width))
        item_paint_focus(ctx);
    // A help window lying over the field leaves it unedited until it closes.
    if (item_help_covers()) {
        item_pass_one_event(window, result);
        return;
    }

    for (;;) {
        if (ed.redraw) {
            HelpBracket bracket;
            draw_editor_text(ed, rec, d);
            ed.redraw = false;
        }
        const EditWait wait = item_edit_wait(ctx, read_only, ed.row, ed.cursor_column, result);
        if (wait == EditWait::AGAIN) continue;
        if (wait == EditWait::EVENT) cursor_move(ed.row, ed.first_column);
        if (wait != EditWait::KEY) return;
        EditStep step = text_apply_key(ed, rec, d, result->key);
        if (ed.echo_column >= 0) item_paint_echo(ed.row, ed.echo_column, ed.echo_char, rec.focus_attribute);
        if (item_edit_step_goes_on(step, ctx, result)) {
            // A help window left open over the field (Alt-F6) stops the editing:
            // keys would otherwise change text that the box hides.
            if (step == EditStep::HELP && item_help_covers()) {
                item_pass_one_event(window, result);
                return;
            }
            continue;
        }
        if (step == EditStep::LEAVE_AS_TAB) result->key = KEY_TAB;
        if (step != EditStep::RETURN) cursor_move(ed.row, ed.first_column);
        return;
    }
}
