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
constexpr int16_t MOST_COLUMNS = NUMBER_TEXT_SIZE - 1;

struct NumberEditor {
    int16_t row;
    int16_t first_column;
    int16_t last_column;
    int16_t width;           // columns edited: the value width, at most 21
    int16_t cursor_column;
    int16_t position;
    char text[NUMBER_TEXT_SIZE];
};

int16_t length_of(const NumberEditor& ed) {
    return static_cast<int16_t>(strnlen(ed.text, NUMBER_TEXT_SIZE - 1));
}

// Removes the character at p: the text up to `end` moves one place left and
// index end - 1 becomes NUL.
void remove_at(NumberEditor& ed, int16_t p, int16_t end) {
    if (p >= end) return;
    std::memmove(ed.text + p, ed.text + p + 1, static_cast<size_t>(end - p));
    ed.text[end - 1] = '\0';
}

void draw(const NumberEditor& ed, const ItemContext& ctx) {
    HelpBracket bracket;
    draw_text_value(ed.row, ed.first_column, *ctx.desc, ed.text, ed.width, ctx.rec->focus_attribute);
}

void leave(const NumberEditor& ed) { cursor_move(ed.row, ed.first_column); }

}  // namespace

void run_number_item(int16_t window, RunResult* result) {
    ItemContext ctx{};
    if (!item_begin_value(window, ctx, result)) return;
    ItemDesc& d = *ctx.desc;
    const bool read_only = item_read_only(d);
    if (!read_only) cursor_show();
    ScreenRect place = item_value_rect(*ctx.w, ctx.index);
    NumberEditor ed{};
    ed.row = place.row;
    ed.first_column = place.column;
    ed.width = static_cast<int16_t>(std::clamp<int>(place.width, 0, MOST_COLUMNS));
    ed.last_column = static_cast<int16_t>(place.column + ed.width - 1);
    ItemValueRef ref = item_value_ref(d);
    format_value(&ref, ed.text);
    // The cursor starts where the user clicked, but never beyond the end of the
    // text: a digit typed past it would stand after a gap that ends the number.
    ed.cursor_column = item_start_column(ed.row, ed.first_column, ed.last_column);
    ed.position = std::min<int16_t>(static_cast<int16_t>(ed.cursor_column - ed.first_column), length_of(ed));
    ed.cursor_column = static_cast<int16_t>(ed.first_column + ed.position);
    if (item_take_focus_mark(ctx, place.row, place.column, 1, place.width)) item_paint_focus(ctx);

    WriteBack write_back(ref, ed.text);
    for (;;) {
        write_back.store();
        const EditWait wait = item_edit_wait(ctx, read_only, ed.row, ed.cursor_column, result);
        if (wait == EditWait::AGAIN) continue;
        if (wait == EditWait::EVENT) leave(ed);
        if (wait != EditWait::KEY) return;
        uint16_t key = result->key;
        int16_t length = length_of(ed);
        switch (key) {
        case KEY_ESC:
        case KEY_TAB:
        case KEY_SHIFT_TAB:
        case KEY_ENTER:
        case KEY_UP:
        case KEY_DOWN:
            leave(ed);
            return;
        case KEY_BACKSPACE:
            if (!read_only && ed.cursor_column > ed.first_column) {
                ed.cursor_column--;
                ed.position--;
                remove_at(ed, ed.position, ed.width);
                draw(ed, ctx);
                item_mark_changed(ctx);
            }
            continue;
        case KEY_DEL:
            if (!read_only && ed.text[ed.position] != '\0' && ed.position < ed.width) {
                remove_at(ed, ed.position, ed.width);
                draw(ed, ctx);
                item_mark_changed(ctx);
            }
            continue;
        case KEY_LEFT:
            if (!read_only && ed.cursor_column > ed.first_column) {
                ed.cursor_column--;
                ed.position--;
            }
            continue;
        case KEY_RIGHT:
            if (!read_only && ed.cursor_column < ed.last_column && ed.text[ed.position] != '\0') {
                ed.cursor_column++;
                ed.position++;
            }
            continue;
        case KEY_HOME:
            ed.cursor_column = ed.first_column;
            ed.position = 0;
            continue;
        case KEY_END:
            ed.position = std::min(length, ed.width);
            ed.cursor_column = static_cast<int16_t>(ed.first_column + ed.position);
            continue;
        case KEY_INS:
            toggle_insert();
            continue;
        case KEY_F1:
            item_help_key(ctx, result);
            continue;
        default:
            break;
        }
        if (key_char(key) < FIRST_NUMBER_CHAR) {
            leave(ed);
            return;
        }
        if (read_only) return;
        if (ed.cursor_column > ed.last_column || accepts_char(key, &ref) == 0) {
            click();
            continue;
        }
        if (screen_config().insert_flag != 0) {
            if (length >= ed.width || length >= MOST_COLUMNS) {
                click();
                continue;
            }
            std::memmove(ed.text + ed.position + 1, ed.text + ed.position,
                         static_cast<size_t>(length - ed.position + 1));
        }
        if (ed.text[ed.position] == '\0') ed.text[ed.position + 1] = '\0';
        ed.text[ed.position] = static_cast<char>(key_char(key));
        if (screen_config().insert_flag != 0) {
            draw(ed, ctx);
        } else {
            HelpBracket bracket;
            char shown = shown_char(&ref, key);
            clip_put_text(&shown, 1, ed.row, ed.cursor_column, ctx.rec->focus_attribute);
        }
        ed.position++;
        ed.cursor_column++;
        item_mark_changed(ctx);
        if (ed.cursor_column > ed.last_column && (d.flags & ITEM_FLAG_AUTO_ADVANCE) != 0) {
            result->key = KEY_TAB;
            leave(ed);
            return;
        }
    }
}
