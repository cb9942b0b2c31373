// The list box handler: the key table and the mouse table over a list's
// lines, with the ListArea set while it runs so that the hit test sees them.
#include "toolkit/forms/item_list.h"

#include <algorithm>

#include "toolkit/forms/focus_mark.h"
#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/hit_test.h"
#include "toolkit/forms/item_common.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/forms/paint_list.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/text/text_hotkey.h"
#include "toolkit/terminal/values/value_entry_marks.h"

namespace {

constexpr uint8_t MARKED = 0xFF;

// The ListArea is active exactly while the handler runs: every way out clears it.
class ListAreaScope {
public:
    ListAreaScope(const ListGeometry& g, int16_t count) {
        ListArea& a = g_forms.list_area;
        a.active = -1;
        a.top = g.top;
        a.left = g.left;
        a.bottom = static_cast<int16_t>(g.top + g.lines - 1);
        a.right = static_cast<int16_t>(g.left + g.inner_width - 1);
        a.scroll_bar_column = count > g.lines ? g.scroll_bar_column : int16_t{-1};
    }
    ~ListAreaScope() { g_forms.list_area.active = 0; }
    ListAreaScope(const ListAreaScope&) = delete;
    ListAreaScope& operator=(const ListAreaScope&) = delete;
};

bool edges(const ListState& l) { return (l.ctx.desc->flags & ITEM_FLAG_LIST_EDGES) != 0; }
uint8_t attribute(const ListState& l) { return l.ctx.rec->current_value_attribute; }

// ---- Painting: draws what the steps recorded, reads nothing but the state.

void write_sign(const ListState& l, int row, bool marked) {
    if (!l.row_shown(row) || l.count() == 0) return;
    HelpBracket bracket;
    clip_put_text(marked ? l.on_mark : l.off_mark, l.g.mark_width, row, l.g.left, attribute(l));
}

// The bar at the row of the focus mark.
void paint_bar(const ListState& l) {
    if (!l.row_shown(l.ctx.w->focus.row)) return;
    HelpBracket bracket;
    focus_paint(l.ctx.window);
}

void remove_bar(const ListState& l) {
    if (!l.row_shown(l.ctx.w->focus.row)) return;
    HelpBracket bracket;
    focus_remove(l.ctx.window);
}

void forget_changes(ListState& l) {
    l.bar_off = false;
    l.bar_on = false;
    l.sign_count = 0;
}

// The single cells the steps changed: the bar off its old row, the signs, the
// bar on its new row. A list that is drawn again whole skips them (the lines
// cover those cells). The focus mark follows the bar either way.
void paint_changes(ListState& l) {
    if (!l.redraw && l.bar_off) remove_bar(l);
    l.ctx.w->focus.row = l.bar;
    if (!l.redraw) {
        for (int i = 0; i < l.sign_count; ++i) write_sign(l, l.signs[i].row, l.signs[i].marked);
        if (l.bar_on) paint_bar(l);
    }
    forget_changes(l);
}

void draw_lines(ListState& l) {
    l.ctx.w->focus.row = l.bar;
    HelpBracket bracket;
    clip_fill_rows(' ', l.g.top, l.g.left, l.g.inner_width, l.g.lines, attribute(l));
    draw_list_lines(l.ctx.window, l.ctx.index, 0, l.g.top, l.g.left, l.g.lines, l.g.inner_width,
                    attribute(l));
    focus_paint(l.ctx.window);
    if (l.count() > l.g.lines)
        draw_scroll_bar(l.ctx.window, l.g.top, l.g.scroll_bar_column, l.g.lines, 0, l.g.lines,
                        SCROLL_LIST, l.ctx.index);
    l.redraw = false;
    forget_changes(l);
}

// Everything the steps left, as the handler paints it before it reads on.
void paint(ListState& l) {
    paint_changes(l);
    if (l.redraw) draw_lines(l);
}

// ---- State steps: change the list and record what to paint; draw nothing.

void want_sign(ListState& l, int row, bool marked) {
    // Only steps applied without painting between them fill the record; the
    // whole list drawn again then shows every change.
    if (l.sign_count == LIST_SIGNS_MAX) {
        l.redraw = true;
        return;
    }
    l.signs[l.sign_count++] = ListSign{static_cast<int16_t>(row), marked};
}

// Unmarked sign on the bar's row, the bar to `row`, marked sign there
// (lists with one selection), the bar painted.
void move_bar(ListState& l, int row) {
    l.bar_off = true;
    if (l.single) want_sign(l, l.bar, false);
    l.bar = static_cast<int16_t>(row);
    if (l.single) want_sign(l, l.bar, true);
    l.bar_on = true;
}

void set_selection_to_bar(ListState& l) {
    if (!l.single || l.bar_index() >= l.count()) return;
    l.selected() = l.bar_index();
    item_mark_changed(l.ctx);
}

void flip_mark(ListState& l, int entry, bool counts_as_change) {
    if (entry < 0 || entry >= l.count()) return;
    uint8_t& mark = l.marks()[entry];
    mark = mark != 0 ? 0 : MARKED;
    want_sign(l, l.g.top + entry - l.first(), mark != 0);
    if (counts_as_change) item_mark_changed(l.ctx);
    else l.ctx.desc->flags |= ITEM_FLAG_CHANGED;
}

bool any_marked(const ListState& l) {
    for (int i = 0; i < l.count(); ++i)
        if (l.marks()[i] != 0) return true;
    return false;
}

// The bar back inside the lines, the list scrolled to keep it on its entry.
void keep_bar_inside(ListState& l) {
    if (l.bar < l.g.top) {
        l.first() = static_cast<int16_t>(l.first() - (l.g.top - l.bar));
        l.bar = l.g.top;
        l.redraw = true;
    } else if (l.bar >= l.g.top + l.g.lines) {
        int d = l.bar - l.g.top - l.g.lines + 1;
        l.first() = static_cast<int16_t>(l.first() + d);
        l.bar = static_cast<int16_t>(l.bar - d);
        l.redraw = true;
    }
}

ListStep edge(ListState& l, int16_t code) {
    if (!edges(l)) return ListStep::STAY;
    l.result->code = code;
    return ListStep::LEAVE;
}

ListStep on_key(ListState& l, uint16_t key) {
    const int16_t count = l.count();
    const int16_t lines = l.g.lines;
    switch (key) {
    case KEY_UP:
        if (l.bar_index() <= 0) return edge(l, END_LIST_EDGE);
        l.bar_off = true;
        if (l.single && l.selected() > 0) {
            want_sign(l, l.bar, false);
            l.selected()--;
            item_mark_changed(l.ctx);
        }
        l.bar--;
        if (l.bar >= l.g.top) {
            l.bar_on = true;
            if (l.single) want_sign(l, l.bar, true);
        }
        return ListStep::STAY;
    case KEY_DOWN:
        if (l.bar_index() + 1 >= count) return edge(l, END_LIST_EDGE);
        l.bar_off = true;
        if (l.single && l.selected() < count - 1) {
            want_sign(l, l.bar, false);
            l.selected()++;
            item_mark_changed(l.ctx);
        }
        l.bar++;
        if (l.bar < l.g.top + lines) {
            l.bar_on = true;
            if (l.single) want_sign(l, l.bar, true);
        }
        return ListStep::STAY;
    case KEY_HOME:
        if (edges(l)) return edge(l, END_LIST_EDGE);
        if (l.bar != l.g.top || l.first() != 0) {
            l.first() = 0;
            l.bar = l.g.top;
            l.redraw = true;
            set_selection_to_bar(l);
        }
        return ListStep::STAY;
    case KEY_END: {
        if (edges(l)) return edge(l, END_LIST_EDGE);
        if (count == 0) return ListStep::STAY;
        int16_t first = static_cast<int16_t>(std::max(count - lines, 0));
        int16_t bar = static_cast<int16_t>(l.g.top + std::min(count, lines) - 1);
        if (l.first() != first || l.bar != bar) {
            l.first() = first;
            l.bar = bar;
            l.redraw = true;
            if (l.single) {
                l.selected() = static_cast<int16_t>(count - 1);
                item_mark_changed(l.ctx);
            }
        }
        return ListStep::STAY;
    }
    case KEY_PGUP:
        if (g_forms.help.shown != 0) return ListStep::LEAVE;
        if (count <= lines && !edges(l)) return ListStep::LEAVE;
        if (l.first() == 0) return edge(l, END_LIST_EDGE);
        l.first() = l.first() < lines ? int16_t{0} : static_cast<int16_t>(l.first() - (lines - 1));
        set_selection_to_bar(l);
        l.redraw = true;
        return ListStep::STAY;
    case KEY_PGDN:
        if (g_forms.help.shown != 0) return ListStep::LEAVE;
        if (count <= lines && !edges(l)) return ListStep::LEAVE;
        if (l.first() + lines >= count) return edge(l, END_LIST_EDGE);
        l.first() = static_cast<int16_t>(std::min(l.first() + lines - 1, count - lines));
        if (l.bar_index() >= count) l.bar = static_cast<int16_t>(l.g.top + count - l.first() - 1);
        set_selection_to_bar(l);
        l.redraw = true;
        return ListStep::STAY;
    case KEY_LEFT:
        if (l.ctx.rec->horizontal_offset > 0) {
            l.ctx.rec->horizontal_offset--;
            l.redraw = true;
        }
        return ListStep::STAY;
    case KEY_RIGHT:
        if (l.ctx.rec->longest_entry - l.ctx.rec->horizontal_offset > l.g.text_width) {
            l.ctx.rec->horizontal_offset++;
            l.redraw = true;
        }
        return ListStep::STAY;
    case KEY_SPACE:
        if (!l.single) flip_mark(l, l.bar_index(), true);
        return ListStep::STAY;
    case KEY_ENTER:
        if (!l.single && !any_marked(l) && l.bar_index() < count) {
            l.marks()[l.bar_index()] = MARKED;
            want_sign(l, l.bar, true);
            l.ctx.desc->flags |= ITEM_FLAG_CHANGED;
        }
        return ListStep::LEAVE;
    case KEY_F1:
        return ListStep::HELP_KEY;
    default:
        break;
    }
    // Hot keys are letters and other printable characters.
    const ItemDesc& d = *l.ctx.desc;
    int16_t index = key_char(key) >= 0x20 && d.data != nullptr ? hotkey_line(d.data, key) : int16_t{-1};
    if (index < 0 || index >= count || !l.single) return ListStep::LEAVE;
    // An entry scrolled out of view comes into view before the bar moves to it.
    move_bar(l, l.g.top + index - l.first());
    l.selected() = index;
    l.ctx.desc->flags |= ITEM_FLAG_CHANGED;
    keep_bar_inside(l);
    l.result->key = KEY_ENTER;
    return ListStep::LEAVE;
}

// First entry for track cell r of a scroll bar `lines` cells long.
int16_t track_position(int r, int count, int lines) {
    if (lines <= 2) return 0;
    if (r == lines - 3) return static_cast<int16_t>(count - lines);
    return static_cast<int16_t>(r * (count - lines) / (lines - 2));
}

// A mouse event the list does not consume: the bar goes back to the selected
// entry before the run loop gets the event.
ListStep leave_for_mouse(ListState& l) {
    if (l.single) {
        int row = l.g.top + l.selected() - l.first();
        if (row != l.bar) move_bar(l, row);
    }
    return ListStep::LEAVE;
}

ListStep on_mouse(ListState& l, int16_t code) {
    const int16_t r = g_forms.hit_index;
    const RunResult& ev = *l.result;
    switch (code) {
    case HIT_NONE:
        return ListStep::STAY;
    case HIT_LINE:
        if (r >= l.count() - l.first()) return ListStep::STAY;
        if (l.g.top + r == l.bar) {
            if (ev.code != EV_LEFT_UP) return ListStep::STAY;
            if (l.single) {
                l.selected() = static_cast<int16_t>(l.first() + r);
                item_mark_changed(l.ctx);
            } else {
                flip_mark(l, l.first() + r, true);
            }
        } else {
            move_bar(l, l.g.top + r);
        }
        return ListStep::STAY;
    case HIT_DOUBLE:
        if (l.single) {
            l.result->code = END_DOUBLE_CLICK;
            return ListStep::LEAVE;
        }
        // The double click was counted on a line: flip that line's mark once more.
        if (hit_test(l.ctx.window, l.result) == HIT_LINE && g_forms.hit_index < l.count() - l.first())
            flip_mark(l, l.first() + g_forms.hit_index, false);
        return ListStep::STAY;
    case HIT_LIST_UP:
        // An arrow steps on the press, on each repeat while it is held and on
        // the release, as the arrows of the form's and the help window's scroll
        // bars do: one click is two steps on every scroll bar of the toolkit.
        if (l.first() > 0) {
            l.first()--;
            if (l.bar <= l.g.top + l.g.lines - 2) l.bar++;
            set_selection_to_bar(l);
            l.redraw = true;
            return ListStep::STAY;
        }
        return edge(l, END_LIST_UP_ARROW);
    case HIT_LIST_DOWN:
        if (l.first() + l.g.lines < l.count()) {
            l.first()++;
            if (l.bar > l.g.top) l.bar--;
            set_selection_to_bar(l);
            l.redraw = true;
            return ListStep::STAY;
        }
        return edge(l, END_LIST_DOWN_ARROW);
    case HIT_LIST_TRACK: {
        int16_t first = track_position(r, l.count(), l.g.lines);
        if (first != l.first()) {
            l.first() = first;
            l.redraw = true;
        }
        set_selection_to_bar(l);
        return ListStep::STAY;
    }
    case HIT_HELP_UP:
    case HIT_HELP_DOWN:
    case HIT_HELP_TRACK:
        return ListStep::HELP_SCROLL;
    case HIT_F1:
        return ListStep::HELP_CLICK;
    case HIT_ITEM:
        if (r == l.ctx.index) return ListStep::STAY;
        return leave_for_mouse(l);
    default:
        return leave_for_mouse(l);
    }
}

}  // namespace

ListGeometry list_geometry(const WindowRec& w, int16_t item) {
    const ItemRec& rec = w.items[item];
    ScreenRect place = item_value_rect(w, item);
    ListGeometry g{};
    g.top = static_cast<int16_t>(place.row + 1);
    g.left = static_cast<int16_t>(place.column + 1);
    g.lines = static_cast<int16_t>(rec.value_height - 2);
    g.inner_width = static_cast<int16_t>(rec.value_width - 2);
    g.mark_width = list_mark_width(rec.descriptor->type);
    g.text_width = static_cast<int16_t>(g.inner_width - g.mark_width - 1);
    g.scroll_bar_column = rec.entry_count > g.lines ? static_cast<int16_t>(g.left + g.inner_width)
                                                    : int16_t{-1};
    return g;
}

bool list_begin(int16_t window, ListState& l, RunResult* result) {
    ItemContext ctx{};
    if (!item_begin(window, ctx) || ctx.desc->value == nullptr) return false;
    l = ListState{};
    l.ctx = ctx;
    l.g = list_geometry(*ctx.w, ctx.index);
    l.result = result;
    l.single = ctx.desc->type != ITEM_CHECKLIST;
    if (l.g.lines <= 0) return false;
    ItemValueRef ref = item_value_ref(*ctx.desc);
    l.off_mark = " ";
    l.on_mark = " ";
    int16_t mark_width = l.g.mark_width;
    entry_marks(&ref, &mark_width, &l.off_mark, &l.on_mark);

    // A selection or first entry the caller left out of range comes back in.
    int16_t count = l.count();
    if (l.single && (l.selected() < 0 || l.selected() >= std::max<int16_t>(count, 1))) l.selected() = 0;
    l.first() = static_cast<int16_t>(std::clamp<int>(l.first(), 0, std::max(count - l.g.lines, 0)));

    int16_t bar = l.single ? static_cast<int16_t>(l.g.top + l.selected() - l.first()) : l.g.top;
    const bool entered = item_take_focus_mark(l.ctx, bar, static_cast<int16_t>(l.g.left + l.g.mark_width),
                                              1, l.g.text_width);
    l.bar = ctx.w->focus.row;
    if (entered) {
        keep_bar_inside(l);
        if (!l.redraw) {
            l.bar_on = true;
            if (l.single) want_sign(l, l.bar, true);
        }
    }
    return true;
}

ListStep list_apply_key(ListState& l, uint16_t key) {
    ListStep step = on_key(l, key);
    if (step == ListStep::STAY) keep_bar_inside(l);
    return step;
}

ListStep list_apply_mouse(ListState& l, int16_t hit_code) {
    ListStep step = on_mouse(l, hit_code);
    if (step == ListStep::STAY) keep_bar_inside(l);
    return step;
}

void run_list_item(int16_t window, RunResult* result) {
    ListState l{};
    if (!list_begin(window, l, result)) {
        item_pass_one_event(window, result);
        return;
    }
    ListAreaScope area(l.g, l.count());
    // A list being entered paints its bar; one whose bar had to scroll into
    // view is drawn whole at the top of the loop.
    paint_changes(l);
    // Entered by a press on the list: the bar goes to the pressed line. The
    // run loop counted that press on the item; it counts as the first click on
    // the line, so that a double click on a list without the focus ends it too.
    const int16_t entered_on = result->held != 0 ? hit_test(window, result) : int16_t{HIT_NONE};
    if (entered_on == HIT_LINE && g_forms.hit_index < l.count() - l.first()) {
        ClickMemory& clicks = g_forms.clicks;
        if (clicks.candidate_code == HIT_ITEM && clicks.candidate_index == l.ctx.index && clicks.count == 1) {
            clicks.candidate_code = HIT_LINE;
            clicks.candidate_index = g_forms.hit_index;
        }
        if (l.g.top + g_forms.hit_index != l.bar) move_bar(l, l.g.top + g_forms.hit_index);
        paint_changes(l);
    }
    // Entered by a press on an arrow: that press steps the list, and holding
    // the button there repeats the step.
    if (entered_on == HIT_LIST_UP || entered_on == HIT_LIST_DOWN) {
        g_forms.clicks.last_code = entered_on;
        if (list_apply_mouse(l, entered_on) == ListStep::LEAVE) return;
    }

    for (;;) {
        keep_bar_inside(l);
        paint(l);
        if (item_ends_on_change(l.ctx)) return;
        next_event(window, result);
        ListStep step;
        int16_t code = HIT_NONE;
        if (result->code == EV_KEY) {
            step = list_apply_key(l, result->key);
        } else {
            if (item_idle_move(*result)) continue;
            code = classify_event(window, result);
            step = list_apply_mouse(l, code);
        }
        paint(l);
        switch (step) {
        case ListStep::STAY:
            break;
        case ListStep::LEAVE:
            return;
        case ListStep::HELP_KEY:
            item_help_key(l.ctx, result);
            break;
        case ListStep::HELP_CLICK:
            item_help_click(l.ctx, result);
            break;
        case ListStep::HELP_SCROLL:
            help_scroll(code);
            break;
        }
    }
}
