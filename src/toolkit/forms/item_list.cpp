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

enum class Next : uint8_t { STAY, LEAVE };

struct ListRun {
    ItemContext ctx;
    ListGeometry g;
    RunResult* result;
    bool single;             // lists and radio lists: the selection follows the bar
    bool redraw;
    const char* off_mark;
    const char* on_mark;

    ItemRec& rec() const { return *ctx.rec; }
    ItemDesc& desc() const { return *ctx.desc; }
    int16_t count() const { return ctx.rec->entry_count; }
    int16_t& bar() const { return ctx.w->focus.row; }
    int16_t& first() const { return ctx.rec->first_entry; }
    int16_t bar_index() const { return static_cast<int16_t>(first() + bar() - g.top); }
    int16_t& selected() const { return *static_cast<int16_t*>(ctx.desc->value); }
    uint8_t* marks() const { return static_cast<uint8_t*>(ctx.desc->value); }
    bool edges() const { return (ctx.desc->flags & ITEM_FLAG_LIST_EDGES) != 0; }
    uint8_t attribute() const { return ctx.rec->current_value_attribute; }
    bool row_shown(int row) const { return row >= g.top && row < g.top + g.lines; }
};

void write_sign(const ListRun& l, int row, bool marked) {
    if (!l.row_shown(row) || l.count() == 0) return;
    HelpBracket bracket;
    clip_put_text(marked ? l.on_mark : l.off_mark, l.g.mark_width, row, l.g.left, l.attribute());
}

void paint_bar(const ListRun& l) {
    if (!l.row_shown(l.bar())) return;
    HelpBracket bracket;
    focus_paint(l.ctx.window);
}

void remove_bar(const ListRun& l) {
    if (!l.row_shown(l.bar())) return;
    HelpBracket bracket;
    focus_remove(l.ctx.window);
}

// Unmarked sign on the bar's row, the bar to `row`, marked sign there
// (lists with one selection), the bar painted.
void move_bar(ListRun& l, int row) {
    remove_bar(l);
    if (l.single) write_sign(l, l.bar(), false);
    l.bar() = static_cast<int16_t>(row);
    if (l.single) write_sign(l, l.bar(), true);
    paint_bar(l);
}

void set_selection_to_bar(ListRun& l) {
    if (!l.single || l.bar_index() >= l.count()) return;
    l.selected() = l.bar_index();
    item_mark_changed(l.ctx);
}

void flip_mark(ListRun& l, int entry, bool counts_as_change) {
    if (entry < 0 || entry >= l.count()) return;
    uint8_t& mark = l.marks()[entry];
    mark = mark != 0 ? 0 : MARKED;
    write_sign(l, l.g.top + entry - l.first(), mark != 0);
    if (counts_as_change) item_mark_changed(l.ctx);
    else l.desc().flags |= ITEM_FLAG_CHANGED;
}

bool any_marked(const ListRun& l) {
    for (int i = 0; i < l.count(); ++i)
        if (l.marks()[i] != 0) return true;
    return false;
}

// The bar back inside the lines, the list scrolled to keep it on its entry.
void keep_bar_inside(ListRun& l) {
    if (l.bar() < l.g.top) {
        l.first() = static_cast<int16_t>(l.first() - (l.g.top - l.bar()));
        l.bar() = l.g.top;
        l.redraw = true;
    } else if (l.bar() >= l.g.top + l.g.lines) {
        int d = l.bar() - l.g.top - l.g.lines + 1;
        l.first() = static_cast<int16_t>(l.first() + d);
        l.bar() = static_cast<int16_t>(l.bar() - d);
        l.redraw = true;
    }
}

void draw_lines(ListRun& l) {
    HelpBracket bracket;
    clip_fill_rows(' ', l.g.top, l.g.left, l.g.inner_width, l.g.lines, l.attribute());
    draw_list_lines(l.ctx.window, l.ctx.index, 0, l.g.top, l.g.left, l.g.lines, l.g.inner_width,
                    l.attribute());
    focus_paint(l.ctx.window);
    if (l.count() > l.g.lines)
        draw_scroll_bar(l.ctx.window, l.g.top, l.g.scroll_bar_column, l.g.lines, 0, l.g.lines,
                        SCROLL_LIST, l.ctx.index);
    l.redraw = false;
}

Next edge(ListRun& l, int16_t code) {
    if (!l.edges()) return Next::STAY;
    l.result->code = code;
    return Next::LEAVE;
}

Next on_key(ListRun& l, uint16_t key) {
    const int16_t count = l.count();
    const int16_t lines = l.g.lines;
    switch (key) {
    case KEY_UP:
        if (l.bar_index() <= 0) return edge(l, END_LIST_EDGE);
        remove_bar(l);
        if (l.single && l.selected() > 0) {
            write_sign(l, l.bar(), false);
            l.selected()--;
            item_mark_changed(l.ctx);
        }
        l.bar()--;
        if (l.bar() >= l.g.top) {
            paint_bar(l);
            if (l.single) write_sign(l, l.bar(), true);
        }
        return Next::STAY;
    case KEY_DOWN:
        if (l.bar_index() + 1 >= count) return edge(l, END_LIST_EDGE);
        remove_bar(l);
        if (l.single && l.selected() < count - 1) {
            write_sign(l, l.bar(), false);
            l.selected()++;
            item_mark_changed(l.ctx);
        }
        l.bar()++;
        if (l.bar() < l.g.top + lines) {
            paint_bar(l);
            if (l.single) write_sign(l, l.bar(), true);
        }
        return Next::STAY;
    case KEY_HOME:
        if (l.edges()) return edge(l, END_LIST_EDGE);
        if (l.bar() != l.g.top || l.first() != 0) {
            l.first() = 0;
            l.bar() = l.g.top;
            l.redraw = true;
            set_selection_to_bar(l);
        }
        return Next::STAY;
    case KEY_END: {
        if (l.edges()) return edge(l, END_LIST_EDGE);
        if (count == 0) return Next::STAY;
        int16_t first = static_cast<int16_t>(std::max(count - lines, 0));
        int16_t bar = static_cast<int16_t>(l.g.top + std::min(count, lines) - 1);
        if (l.first() != first || l.bar() != bar) {
            l.first() = first;
            l.bar() = bar;
            l.redraw = true;
            if (l.single) {
                l.selected() = static_cast<int16_t>(count - 1);
                item_mark_changed(l.ctx);
            }
        }
        return Next::STAY;
    }
    case KEY_PGUP:
        if (g_forms.help.shown != 0) return Next::LEAVE;
        if (count <= lines && !l.edges()) return Next::LEAVE;
        if (l.first() == 0) return edge(l, END_LIST_EDGE);
        l.first() = l.first() < lines ? int16_t{0} : static_cast<int16_t>(l.first() - (lines - 1));
        set_selection_to_bar(l);
        l.redraw = true;
        return Next::STAY;
    case KEY_PGDN:
        if (g_forms.help.shown != 0) return Next::LEAVE;
        if (count <= lines && !l.edges()) return Next::LEAVE;
        if (l.first() + lines >= count) return edge(l, END_LIST_EDGE);
        l.first() = static_cast<int16_t>(std::min(l.first() + lines - 1, count - lines));
        if (l.bar_index() >= count) l.bar() = static_cast<int16_t>(l.g.top + count - l.first() - 1);
        set_selection_to_bar(l);
        l.redraw = true;
        return Next::STAY;
    case KEY_LEFT:
        if (l.rec().horizontal_offset > 0) {
            l.rec().horizontal_offset--;
            l.redraw = true;
        }
        return Next::STAY;
    case KEY_RIGHT:
        if (l.rec().longest_entry - l.rec().horizontal_offset > l.g.text_width) {
            l.rec().horizontal_offset++;
            l.redraw = true;
        }
        return Next::STAY;
    case KEY_SPACE:
        if (!l.single) flip_mark(l, l.bar_index(), true);
        return Next::STAY;
    case KEY_ENTER:
        if (!l.single && !any_marked(l) && l.bar_index() < count) {
            l.marks()[l.bar_index()] = MARKED;
            write_sign(l, l.bar(), true);
            l.desc().flags |= ITEM_FLAG_CHANGED;
        }
        return Next::LEAVE;
    case KEY_F1:
        item_help_key(l.ctx, l.result);
        return Next::STAY;
    default:
        break;
    }
    // Hot keys are letters and other printable characters.
    int16_t index = key_char(key) >= 0x20 && l.desc().data != nullptr ? hotkey_line(l.desc().data, key)
                                                                       : int16_t{-1};
    if (index < 0 || index >= count || !l.single) return Next::LEAVE;
    // An entry scrolled out of view comes into view before the bar moves to it.
    remove_bar(l);
    write_sign(l, l.bar(), false);
    l.bar() = static_cast<int16_t>(l.g.top + index - l.first());
    l.selected() = index;
    l.desc().flags |= ITEM_FLAG_CHANGED;
    keep_bar_inside(l);
    if (l.redraw) {
        draw_lines(l);
    } else {
        write_sign(l, l.bar(), true);
        paint_bar(l);
    }
    l.result->key = KEY_ENTER;
    return Next::LEAVE;
}

// First entry for track cell r of a scroll bar `lines` cells long.
int16_t track_position(int r, int count, int lines) {
    if (lines <= 2) return 0;
    if (r == lines - 3) return static_cast<int16_t>(count - lines);
    return static_cast<int16_t>(r * (count - lines) / (lines - 2));
}

// A mouse event the list does not consume: the bar goes back to the selected
// entry before the run loop gets the event.
Next leave_for_mouse(ListRun& l) {
    if (l.single) {
        int row = l.g.top + l.selected() - l.first();
        if (row != l.bar()) move_bar(l, row);
    }
    return Next::LEAVE;
}

Next on_mouse(ListRun& l, int16_t code) {
    const int16_t r = g_forms.hit_index;
    const RunResult& ev = *l.result;
    switch (code) {
    case HIT_NONE:
        return Next::STAY;
    case HIT_LINE:
        if (r >= l.count() - l.first()) return Next::STAY;
        if (l.g.top + r == l.bar()) {
            if (ev.code != EV_LEFT_UP) return Next::STAY;
            if (l.single) {
                l.selected() = static_cast<int16_t>(l.first() + r);
                item_mark_changed(l.ctx);
            } else {
                flip_mark(l, l.first() + r, true);
            }
        } else {
            move_bar(l, l.g.top + r);
        }
        return Next::STAY;
    case HIT_DOUBLE:
        if (l.single) {
            l.result->code = END_DOUBLE_CLICK;
            return Next::LEAVE;
        }
        // The double click was counted on a line: flip that line's mark once more.
        if (hit_test(l.ctx.window, l.result) == HIT_LINE && g_forms.hit_index < l.count() - l.first())
            flip_mark(l, l.first() + g_forms.hit_index, false);
        return Next::STAY;
    case HIT_LIST_UP:
        // An arrow steps on the press, on each repeat while it is held and on
        // the release, as the arrows of the form's and the help window's scroll
        // bars do: one click is two steps on every scroll bar of the toolkit.
        if (l.first() > 0) {
            l.first()--;
            if (l.bar() <= l.g.top + l.g.lines - 2) l.bar()++;
            set_selection_to_bar(l);
            l.redraw = true;
            return Next::STAY;
        }
        return edge(l, END_LIST_UP_ARROW);
    case HIT_LIST_DOWN:
        if (l.first() + l.g.lines < l.count()) {
            l.first()++;
            if (l.bar() > l.g.top) l.bar()--;
            set_selection_to_bar(l);
            l.redraw = true;
            return Next::STAY;
        }
        return edge(l, END_LIST_DOWN_ARROW);
    case HIT_LIST_TRACK: {
        int16_t first = track_position(r, l.count(), l.g.lines);
        if (first != l.first()) {
            l.first() = first;
            l.redraw = true;
        }
        set_selection_to_bar(l);
        return Next::STAY;
    }
    case HIT_HELP_UP:
    case HIT_HELP_DOWN:
    case HIT_HELP_TRACK:
        help_scroll(code);
        return Next::STAY;
    case HIT_F1:
        item_help_click(l.ctx, l.result);
        return Next::STAY;
    case HIT_ITEM:
        if (r == l.ctx.index) return Next::STAY;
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

void run_list_item(int16_t window, RunResult* result) {
    ItemContext ctx{};
    if (!item_begin_value(window, ctx, result)) return;
    ListRun l{};
    l.ctx = ctx;
    l.g = list_geometry(*ctx.w, ctx.index);
    l.result = result;
    l.single = ctx.desc->type != ITEM_CHECKLIST;
    if (l.g.lines <= 0) {
        item_pass_one_event(window, result);
        return;
    }
    ItemValueRef ref = item_value_ref(*ctx.desc);
    l.off_mark = " ";
    l.on_mark = " ";
    int16_t mark_width = l.g.mark_width;
    entry_marks(&ref, &mark_width, &l.off_mark, &l.on_mark);

    // A selection or first entry the caller left out of range comes back in.
    int16_t count = l.count();
    if (l.single && (l.selected() < 0 || l.selected() >= std::max<int16_t>(count, 1))) l.selected() = 0;
    l.first() = static_cast<int16_t>(std::clamp<int>(l.first(), 0, std::max(count - l.g.lines, 0)));

    ListAreaScope area(l.g, count);
    int16_t bar = l.single ? static_cast<int16_t>(l.g.top + l.selected() - l.first()) : l.g.top;
    if (item_take_focus_mark(l.ctx, bar, static_cast<int16_t>(l.g.left + l.g.mark_width), 1,
                             l.g.text_width)) {
        keep_bar_inside(l);
        if (!l.redraw) {
            paint_bar(l);
            if (l.single) write_sign(l, l.bar(), true);
        }
    }
    // Entered by a press on the list: the bar goes to the pressed line. The
    // run loop counted that press on the item; it counts as the first click on
    // the line, so that a double click on a list without the focus ends it too.
    const int16_t entered_on = result->held != 0 ? hit_test(window, result) : int16_t{HIT_NONE};
    if (entered_on == HIT_LINE && g_forms.hit_index < count - l.first()) {
        ClickMemory& clicks = g_forms.clicks;
        if (clicks.candidate_code == HIT_ITEM && clicks.candidate_index == l.ctx.index && clicks.count == 1) {
            clicks.candidate_code = HIT_LINE;
            clicks.candidate_index = g_forms.hit_index;
        }
        if (l.g.top + g_forms.hit_index != l.bar()) move_bar(l, l.g.top + g_forms.hit_index);
    }
    // Entered by a press on an arrow: that press steps the list, and holding
    // the button there repeats the step.
    if (entered_on == HIT_LIST_UP || entered_on == HIT_LIST_DOWN) {
        g_forms.clicks.last_code = entered_on;
        if (on_mouse(l, entered_on) == Next::LEAVE) return;
    }

    for (;;) {
        keep_bar_inside(l);
        if (l.redraw) draw_lines(l);
        if (item_ends_on_change(l.ctx)) return;
        next_event(window, result);
        Next next;
        if (result->code == EV_KEY) {
            next = on_key(l, result->key);
        } else {
            if (item_idle_move(*result)) continue;
            next = on_mouse(l, classify_event(window, result));
        }
        if (next == Next::LEAVE) return;
    }
}
