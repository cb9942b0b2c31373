// The option-row handler, over the OptionRowArea it fills while it runs (at
// most 50 options are laid out and operated; further ones are not shown).
#include "toolkit/forms/item_option_row.h"

#include "toolkit/forms/focus_mark.h"
#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/hit_test.h"
#include "toolkit/forms/item_common.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/forms/paint_option_row.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/values/value_entry_marks.h"

namespace {

// Stored for a marked check option. Reads treat any nonzero byte as marked.
constexpr uint8_t MARKED = 0xFF;

// Sets the shared option-row area active to -1 for the handler's run and back to 0 on every return
// path. It cannot be copied, so only one scope resets it.
class OptionRowScope {
public:
    OptionRowScope() { g_forms.option_row.active = -1; }
    ~OptionRowScope() { g_forms.option_row.active = 0; }
    OptionRowScope(const OptionRowScope&) = delete;
    OptionRowScope& operator=(const OptionRowScope&) = delete;
};

enum class Next : uint8_t { STAY, LEAVE };

// The accessors read g_forms on each call, so they always see what option_row_layout filled.
struct RowRun {
    ItemContext ctx;
    RunResult* result;
    bool radio;
    int16_t mark_width;
    const char* off_mark;
    const char* on_mark;

    const OptionRowArea& area() const { return g_forms.option_row; }
    int16_t count() const { return g_forms.option_row.count; }
    int16_t& current() const { return g_forms.current_option; }
    // The same value pointer serves both kinds of row: a radio row's chosen index (int16_t) and a
    // check row's byte per option.
    int16_t& chosen() const { return *static_cast<int16_t*>(ctx.desc->value); }
    uint8_t* marks() const { return static_cast<uint8_t*>(ctx.desc->value); }
};

// The attribute of option i's text cells: the bar's or the plain value's.
void set_bar(const RowRun& r, int i, bool barred) {
    // An index out of range is ignored, so callers may pass current() even on an empty row.
    if (i < 0 || i >= r.count()) return;
    HelpBracket bracket;
    // Only the text cells after the mark are recoloured: columns start + mark_width onward, width
    // - mark_width of them.
    clip_set_attr(barred ? r.ctx.rec->focus_attribute : r.ctx.rec->current_value_attribute,
                  r.area().width[i] - r.mark_width, r.area().row, r.area().start[i] + r.mark_width);
}

void write_sign(const RowRun& r, int i, bool marked) {
    if (i < 0 || i >= r.count()) return;
    HelpBracket bracket;
    clip_put_text(marked ? r.on_mark : r.off_mark, r.mark_width, r.area().row, r.area().start[i],
                  r.ctx.rec->current_value_attribute);
}

// The focus bar follows the current option, so that the run loop takes it away.
void point_mark(RowRun& r) {
    // On an empty row the mark is a zero-width bar at the row's first start column.
    FocusMark& mark = r.ctx.w->focus;
    int i = r.current();
    mark.row = r.area().row;
    mark.rows = 1;
    if (i >= 0 && i < r.count()) {
        mark.column = static_cast<int16_t>(r.area().start[i] + r.mark_width);
        mark.width = static_cast<int16_t>(r.area().width[i] - r.mark_width);
    } else {
        mark.column = r.area().start[0];
        mark.width = 0;
    }
}

// The bar from the current option to option `to`; with `choose`, a radio row's
// sign and value go with it (Home and End). That jump moves the choice without
// counting as a change: the item is not marked changed, the value changed flag
// stays as it was and a row with flag 20h goes on running.
void move_to(RowRun& r, int to, bool choose) {
    // The old option is unbarred before current() changes, because set_bar reads the index it is
    // given from the old value.
    set_bar(r, r.current(), false);
    if (r.radio && choose) {
        write_sign(r, r.current(), false);
        r.chosen() = static_cast<int16_t>(to);
        write_sign(r, to, true);
    }
    r.current() = static_cast<int16_t>(to);
    set_bar(r, to, true);
}

// Toggles the option's byte between 0 and MARKED, then redraws its sign and marks the item
// changed.
void flip(RowRun& r, int i) {
    if (i < 0 || i >= r.count()) return;
    uint8_t& mark = r.marks()[i];
    mark = mark != 0 ? 0 : MARKED;
    write_sign(r, i, mark != 0);
    item_mark_changed(r.ctx);
}

Next on_key(RowRun& r, uint16_t key) {
    // On an empty row `last` is -1, so Right never moves.
    const int16_t last = static_cast<int16_t>(r.count() - 1);
    switch (key) {
    case KEY_LEFT:
        if (r.current() > 0) {
            // On a radio row the bar and the choice move together. Example: with 3 options and
            // chosen = current = 2, Left gives chosen 1 and current 1, and marks the item changed.
            // A chosen index already at 0 is not lowered.
            if (r.radio) {
                set_bar(r, r.current(), false);
                if (r.chosen() > 0) {
                    write_sign(r, r.current(), false);
                    r.chosen()--;
                    item_mark_changed(r.ctx);
                }
                r.current()--;
                set_bar(r, r.current(), true);
                write_sign(r, r.current(), true);
            } else {
                move_to(r, r.current() - 1, false);
            }
        }
        return Next::STAY;
    case KEY_RIGHT:
        if (r.current() < last) {
            if (r.radio) {
                set_bar(r, r.current(), false);
                if (r.chosen() < last) {
                    write_sign(r, r.current(), false);
                    r.chosen()++;
                    item_mark_changed(r.ctx);
                }
                r.current()++;
                set_bar(r, r.current(), true);
                write_sign(r, r.current(), true);
            } else {
                move_to(r, r.current() + 1, false);
            }
        }
        return Next::STAY;
    case KEY_HOME:
        // Home and End pass choose = true, so a radio row's choice jumps to the first or last
        // option.
        if (r.count() > 0 && r.current() != 0) move_to(r, 0, true);
        return Next::STAY;
    case KEY_END:
        if (r.count() > 0 && r.current() != last) move_to(r, last, true);
        return Next::STAY;
    case KEY_SPACE:
        // Space toggles marks on check rows only. A radio row ignores it.
        if (!r.radio) flip(r, r.current());
        return Next::STAY;
    case KEY_ENTER:
        // Leaving a check row by Enter with nothing marked marks the current option, so the row
        // never ends up empty that way.
        if (!r.radio && r.count() > 0) {
            bool any = false;
            for (int i = 0; i < r.count(); ++i) any = any || r.marks()[i] != 0;
            if (!any) {
                r.marks()[r.current()] = MARKED;
                write_sign(r, r.current(), true);
                r.ctx.desc->flags |= ITEM_FLAG_CHANGED;
            }
        }
        return Next::LEAVE;
    case KEY_F1:
        item_help_key(r.ctx, r.result);
        return Next::STAY;
    default:
        // Any other key ends the item and stays in the result.
        return Next::LEAVE;
    }
}

Next on_mouse(RowRun& r, int16_t code) {
    // The option under the pointer, as classify_event left it in the shared state.
    const int16_t i = g_forms.hit_index;
    switch (code) {
    case HIT_NONE:
        return Next::STAY;
    case HIT_LINE:
        if (i < 0 || i >= r.count()) return Next::STAY;
        // A press on another option only moves the bar. A release on the bar's own option commits
        // it: a radio row chooses it, a check row flips it. A click therefore moves the bar on the
        // press and commits on the release.
        if (i != r.current()) {
            // A radio row's sign goes with the bar; the choice is made on the release.
            if (r.radio) write_sign(r, r.current(), false);
            move_to(r, i, false);
            if (r.radio) write_sign(r, i, true);
        } else if (r.result->code == EV_LEFT_UP) {
            if (r.radio) {
                r.chosen() = i;
                item_mark_changed(r.ctx);
            } else {
                flip(r, i);
            }
        }
        return Next::STAY;
    case HIT_DOUBLE:
        // A double click ends a radio row with END_DOUBLE_CLICK in the result.
        if (r.radio) {
            r.result->code = END_DOUBLE_CLICK;
            return Next::LEAVE;
        }
        // On a check row, a double click toggles the current option's mark and redraws its sign.
        if (r.count() > 0) {
            uint8_t& mark = r.marks()[r.current()];
            mark = mark != 0 ? 0 : MARKED;
            write_sign(r, r.current(), mark != 0);
        }
        return Next::STAY;
    case HIT_ITEM:
        // A click on this item keeps it running; a click on another item ends it.
        return i == r.ctx.index ? Next::STAY : Next::LEAVE;
    case HIT_F1:
        item_help_click(r.ctx, r.result);
        return Next::STAY;
    default:
        return Next::LEAVE;
    }
}

}  // namespace

void run_option_row_item(int16_t window, RunResult* result) {
    ItemContext ctx{};
    if (!item_begin_value(window, ctx, result)) return;
    RowRun r{};
    r.ctx = ctx;
    r.result = result;
    r.radio = ctx.desc->type == ITEM_RADIOROW;
    // Defaults for the marks, which entry_marks may replace for this value.
    r.mark_width = 3;
    r.off_mark = "( )";
    r.on_mark = "( )";
    ItemValueRef ref = item_value_ref(*ctx.desc);
    entry_marks(&ref, &r.mark_width, &r.off_mark, &r.on_mark);

    // The scope spans the layout and the loop, and resets the area flag on every return below.
    OptionRowScope scope;
    option_row_layout(window, ctx.index, g_forms.option_row);
    const int16_t count = r.count();
    FocusMark& mark = ctx.w->focus;
    // The mark belongs to another item, so this is a fresh entry. A radio row clamps its choice (7
    // among 3 options becomes 0) and starts the bar there; a check row starts at 0. Re-entry keeps
    // current_option unless it is out of range.
    if (mark.item != ctx.desc) {
        if (r.radio) {
            if (r.chosen() < 0 || r.chosen() >= count) r.chosen() = 0;
            r.current() = r.chosen();
        } else {
            r.current() = 0;
        }
        mark.item = ctx.desc;
        mark.attribute = ctx.rec->current_value_attribute;
        point_mark(r);
        item_paint_focus(ctx);
        if (r.radio) write_sign(r, r.current(), true);
    } else if (r.current() < 0 || r.current() >= count) {
        r.current() = 0;
    }

    for (;;) {
        // Re-aimed on every pass, so the focus mark follows the last move before the next event is
        // read.
        point_mark(r);
        // Checked before reading the next event, so a change made on the previous pass can end the
        // item.
        if (item_ends_on_change(ctx)) return;
        next_event(window, result);
        Next next;
        if (result->code == EV_KEY) {
            next = on_key(r, result->key);
        } else {
            // Events for which item_idle_move is true are skipped without classifying them.
            if (item_idle_move(*result)) continue;
            next = on_mouse(r, classify_event(window, result));
        }
        if (next == Next::LEAVE) return;
    }
}
