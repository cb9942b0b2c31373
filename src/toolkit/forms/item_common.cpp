// What the item handlers share.
#include "toolkit/forms/item_common.h"

#include "toolkit/forms/focus_mark.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/time/sound.h"
#include "toolkit/terminal/values/value_convert.h"

namespace {

// Windows of this kind beep at F1 instead of opening the help window.
constexpr int16_t KIND_NO_HELP = 6;

// Gives every item handler the same entry and exit steps over the form's current WindowRec.
// item_begin fills an ItemContext and clears the item's changed mark, and item_take_focus_mark
// moves the window's focus bar to the item. item_edit_wait and item_edit_step_goes_on drive an
// editor's loop, and item_help_key and item_help_click route F1 to help_open. Painting is wrapped
// in HelpBracket, which calls help_hide before it and help_unhide after it, so a help box covering
// the item stays on top. A change is marked twice: rec.changed (-1) for this activation and
// ITEM_FLAG_CHANGED on the descriptor.
bool has_help(const ItemDesc& desc) { return desc.help != nullptr && desc.help[0] != '\0'; }

}  // namespace

bool item_begin(int16_t window, ItemContext& ctx) {
    WindowRec* w = form_window(window);
    if (w == nullptr || w->items == nullptr || w->current_item < 0 || w->current_item >= w->item_count)
        return false;
    ctx.window = window;
    ctx.w = w;
    ctx.index = w->current_item;
    ctx.rec = &w->items[w->current_item];
    ctx.desc = ctx.rec->descriptor;
    // Cleared before the descriptor check, so an item without a descriptor still has its mark
    // reset.
    ctx.rec->changed = 0;
    return ctx.desc != nullptr;
}

bool item_begin_value(int16_t window, ItemContext& ctx, RunResult* result) {
    if (item_begin(window, ctx) && ctx.desc->value != nullptr) return true;
    item_pass_one_event(window, result);
    return false;
}

bool item_read_only(const ItemDesc& desc) { return (desc.flags & ITEM_FLAG_READ_ONLY) != 0; }

ItemValueRef item_value_ref(const ItemDesc& desc) {
    return {desc.type, desc.flags, desc.value, desc.data};
}

int16_t item_start_column(int16_t row, int16_t first, int16_t last) {
    uint16_t at = cursor_get_position();
    // The row is in the high byte and the column in the low byte: 0x0A14 is row 10, column 20.
    int cursor_row = at >> 8, cursor_column = at & 0xFF;
    if (cursor_row == row && cursor_column >= first && cursor_column <= last)
        return static_cast<int16_t>(cursor_column);
    return first;
}

bool item_take_focus_mark(ItemContext& ctx, int16_t row, int16_t column, int16_t rows,
                          int16_t width) {
    FocusMark& mark = ctx.w->focus;
    // The bar already on this item means no new activation, so the caller does not repaint it.
    if (mark.item == ctx.desc) return false;
    mark.item = ctx.desc;
    mark.row = row;
    mark.column = column;
    mark.rows = rows;
    mark.width = width;
    mark.attribute = ctx.rec->current_value_attribute;
    return true;
}

void item_paint_focus(const ItemContext& ctx) {
    // The bracket lives until the end of the function, so the box is lifted for focus_paint and
    // redrawn after it.
    HelpBracket bracket;
    focus_paint(ctx.window);
}

void item_mark_changed(ItemContext& ctx) { item_mark_changed(*ctx.rec, *ctx.desc); }

void item_mark_changed(ItemRec& rec, ItemDesc& desc) {
    rec.changed = -1;
    desc.flags |= ITEM_FLAG_CHANGED;
}

bool item_ends_on_change(const ItemContext& ctx) {
    return ctx.rec->changed == -1 && (ctx.desc->flags & ITEM_FLAG_END_ON_CHANGE) != 0;
}

bool item_idle_move(const RunResult& event) { return event.code == EV_MOVE && event.held == 0; }

EditWait item_edit_wait(const ItemContext& ctx, bool read_only, int16_t row, int16_t cursor_column,
                        RunResult* result) {
    // Read-only items leave the cursor where it is.
    if (!read_only) cursor_move(row, cursor_column);
    if (item_ends_on_change(ctx)) return EditWait::CHANGED;
    next_event(ctx.window, result);
    if (result->code == EV_KEY) return EditWait::KEY;
    return item_idle_move(*result) ? EditWait::AGAIN : EditWait::EVENT;
}

void item_help_key(const ItemContext& ctx, RunResult* result) {
    if (!has_help(*ctx.desc)) return;
    if ((ctx.w->options & FORM_OPT_PINNED_HELP) != 0) return;
    // Pinned forms are checked first, so a pinned form of kind 6 does not beep.
    if (ctx.w->kind == KIND_NO_HELP) {
        click();
        return;
    }
    help_open(ctx.window, result);
}

void item_help_click(const ItemContext& ctx, RunResult* result) {
    // Only a release opens the box, matching the Ok line, which closes on release.
    if (result->code != EV_LEFT_UP || !has_help(*ctx.desc) || ctx.w->kind == KIND_NO_HELP) return;
    if ((ctx.w->options & FORM_OPT_PINNED_HELP) != 0) return;
    help_open(ctx.window, result);
}

bool item_help_covers() { return g_forms.help.shown != 0 && g_forms.help_overlaps == -1; }

void WriteBack::store() const { parse_value(&ref_, text_); }

HelpBracket::HelpBracket() { help_hide(); }
HelpBracket::~HelpBracket() { help_unhide(); }

void item_pass_one_event(int16_t window, RunResult* result) {
    // Idle pointer moves are skipped; the first other event is returned.
    do next_event(window, result);
    while (item_idle_move(*result));
}

void item_paint_echo(int16_t row, int16_t column, char shown, uint8_t attribute) {
    HelpBracket bracket;
    clip_put_text(&shown, 1, row, column, attribute);
}

bool item_edit_step_goes_on(EditStep step, const ItemContext& ctx, RunResult* result) {
    switch (step) {
    case EditStep::STAY:
        return true;
    case EditStep::BEEP:
        click();
        return true;
    case EditStep::HELP:
        item_help_key(ctx, result);
        return true;
    case EditStep::LEAVE:
    case EditStep::RETURN:
    case EditStep::LEAVE_AS_TAB:
        break;
    }
    // LEAVE, RETURN and LEAVE_AS_TAB fall through to false, leaving the exit to the handler.
    return false;
}
