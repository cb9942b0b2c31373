// The run loop's key table: what a key does that the focused item passed on
// (or that came while the focus was on the button row), one row per key with
// its action for each focus state. Keys not in the table choose the button
// whose hot key they are, or beep.
#include <algorithm>

#include "toolkit/forms/button_row.h"
#include "toolkit/forms/focus_move.h"
#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/form_scroll.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/navigation.h"
#include "toolkit/forms/paint_form.h"
#include "toolkit/forms/run_loop.h"
#include "toolkit/forms/status_lines.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/time/sound.h"

namespace {

using KeyAction = void (*)(RunState& run);

// The hot-key table searched in order: the first button with the key ends the run.
bool choose_hot_key(RunState& run, uint16_t key) {
    const WindowRec& w = *run.w;
    for (int16_t i = 0; i < w.hotkey_count; ++i) {
        if (w.hotkeys[i].key == key) {
            run_end(run, w.hotkeys[i].code);
            return true;
        }
    }
    return false;
}

void hot_key_or_beep(RunState& run) {
    if (!choose_hot_key(run, run.result->key)) click();
}

void nothing(RunState&) {}

bool pinned(const WindowRec& w) { return (w.options & FORM_OPT_PINNED_HELP) != 0; }

// --- Focus on an item ------------------------------------------------------

// The item found by a skip from `start` in direction `step`, or -1; the current
// item is left as it was.
int16_t skip_from(WindowRec& w, int16_t start, int16_t step) {
    const int16_t old = w.current_item;
    w.current_item = start;
    int16_t found = skip_to_selectable(w, step) ? w.current_item : -1;
    w.current_item = old;
    return found;
}

// The item focus goes to the button row: to `button`, the button focus coming
// from the default button.
void items_to_buttons(RunState& run, int16_t button) {
    WindowRec& w = *run.w;
    const int16_t old = w.current_item;
    if (button < 0) button = 0;
    focus_move(run.window, old, -1);
    run_focus_button(run, default_button(w), button);
    run_end_if_left(run, old);
}

// Tab, Right (step +1) and Shift-Tab, Left (step -1) on an item.
void item_step(RunState& run, int16_t step, bool same_row_only) {
    WindowRec& w = *run.w;
    const int16_t old = w.current_item;
    int16_t next = -1;
    if (w.item_count > 0) {
        int16_t start = static_cast<int16_t>(std::clamp(old + step, 0, w.item_count - 1));
        next = skip_from(w, start, step);
    }
    if (next >= 0 && next != old && (!same_row_only || w.items[next].value_row == w.items[old].value_row)) {
        run_move_item_focus(run, old, next);
        run_end_if_left(run, old);
        return;
    }
    if (!same_row_only && w.button_rows > 0)
        items_to_buttons(run, step > 0 ? find_labelled_button(w, 0, 1)
                                       : find_labelled_button(w, static_cast<int16_t>(w.button_count - 1), -1));
}

void item_tab(RunState& run) { item_step(run, 1, false); }
void item_right(RunState& run) { item_step(run, 1, true); }
void item_shift_tab(RunState& run) { item_step(run, -1, false); }
void item_left(RunState& run) { item_step(run, -1, true); }

// Up (step -1) and Down (step +1) on an item.
void item_row(RunState& run, int16_t step) {
    WindowRec& w = *run.w;
    if (w.item_count == 0) return;
    const int16_t old = w.current_item;
    int16_t row_item = step < 0 ? item_on_previous_row(w) : item_on_next_row(w);
    int16_t next = skip_from(w, row_item, step);
    if (next >= 0 && next != old) {
        run_move_item_focus(run, old, next);
        run_end_if_left(run, old);
        return;
    }
    if (step < 0 && w.scroll_top > 0) {
        scroll_up_one(run.window);
        w.focus.item = nullptr;
    } else if (step > 0 && w.scroll_top + w.client_rows < w.content_rows) {
        scroll_down_one(run.window);
        w.focus.item = nullptr;
    } else if (w.pages == 1) {
        // One page: wrap round to the other end.
        int16_t start = step < 0 ? last_visible_selectable(w) : first_visible_selectable(w);
        int16_t wrapped = skip_from(w, start, 1);
        if (wrapped >= 0 && wrapped != old) {
            run_move_item_focus(run, old, wrapped);
            run_end_if_left(run, old);
        }
    }
}

void item_up(RunState& run) { item_row(run, -1); }
void item_down(RunState& run) { item_row(run, 1); }

void item_enter(RunState& run) { choose_hot_key(run, KEY_ENTER); }

// --- Focus on a button -----------------------------------------------------

void button_next(RunState& run, bool tab) {
    WindowRec& w = *run.w;
    const int16_t cur = w.current_button;
    int16_t next = find_labelled_button(w, static_cast<int16_t>(cur + 1), 1);
    if (next < 0 && tab && w.item_count > 0) {
        int16_t item = skip_from(w, 0, 1);
        if (item >= 0) {
            run_focus_from_buttons(run, item);
            return;
        }
    }
    if (next < 0) next = std::max<int16_t>(find_labelled_button(w, 0, 1), 0);
    run_focus_button(run, cur, next);
}

void button_previous(RunState& run, bool shift_tab) {
    WindowRec& w = *run.w;
    const int16_t cur = w.current_button;
    int16_t next = find_labelled_button(w, static_cast<int16_t>(cur - 1), -1);
    if (next < 0 && shift_tab && w.item_count > 0) {
        int16_t item = skip_from(w, static_cast<int16_t>(w.item_count - 1), -1);
        if (item >= 0) {
            run_focus_from_buttons(run, item);
            return;
        }
    }
    if (next < 0)
        next = std::max<int16_t>(find_labelled_button(w, static_cast<int16_t>(w.button_count - 1), -1), 0);
    run_focus_button(run, cur, next);
}

void button_tab(RunState& run) { button_next(run, true); }
void button_right(RunState& run) { button_next(run, false); }
void button_shift_tab(RunState& run) { button_previous(run, true); }
void button_left(RunState& run) { button_previous(run, false); }

// Up (step -1) and Down (step +1) with the focus on a button: to the nearest
// button of the row above or below (wrapping between the first and last row),
// or, in a form whose items cannot take the focus, a one-row scroll.
void button_row_step(RunState& run, int16_t step) {
    WindowRec& w = *run.w;
    const bool items_usable = w.item_count > 0 && (w.items[w.current_item].descriptor->flags & ITEM_FLAG_NO_FOCUS) == 0;
    if (!items_usable) {
        if (step < 0 && w.scroll_top > 0) scroll_up_one(run.window);
        else if (step > 0 && w.scroll_top + w.client_rows < w.content_rows) scroll_down_one(run.window);
        return;
    }
    if (w.button_rows <= 1 || !button_labelled(w, w.current_button)) return;
    const ButtonRec& b = w.buttons[w.current_button];
    const int first_row = w.last_client_row + 2;
    const int last_row = first_row + w.button_rows - 1;
    int row = b.row + step;
    if (row < first_row) row = last_row;
    if (row > last_row) row = first_row;
    int16_t next = nearest_button_on_row(w, static_cast<int16_t>(row), b.column);
    if (next >= 0 && next != w.current_button) run_focus_button(run, w.current_button, next);
}

void button_up(RunState& run) { button_row_step(run, -1); }
void button_down(RunState& run) { button_row_step(run, 1); }

void button_choose(RunState& run) {
    WindowRec& w = *run.w;
    if (w.current_button < 0 || w.current_button >= w.button_count) return;
    focus_button(run.window, w.current_button, -1);
    run_end(run, w.buttons[w.current_button].descriptor->code);
}

// --- Both focus states -----------------------------------------------------

// PgUp (up) and PgDn: the client area moves by a page less one row.
void page(RunState& run, bool up) {
    WindowRec& w = *run.w;
    int top;
    if (up) {
        if (w.scroll_top <= 0) return;
        top = std::max(0, w.scroll_top - (w.client_rows - 1));
    } else {
        if (w.scroll_top + w.client_rows >= w.content_rows) return;
        top = w.scroll_top + w.client_rows - 1;
    }
    const bool help_was_shown = g_forms.help.shown != 0;
    help_close(run.window);
    w.scroll_top = static_cast<int16_t>(top);
    const int16_t old = w.current_item;
    const bool on_item = w.state == STATE_ITEM_FOCUS && w.item_count > 0;
    if (on_item && !item_visible(w, old)) {
        w.current_item = up ? last_visible_selectable(w) : first_visible_selectable(w);
        w.current_section = w.items[w.current_item].section;
    }
    redraw_client(run.window, w.current_item);
    w.focus.item = nullptr;
    if (on_item && w.current_item != old) {
        // The focus went to another item without focus_move: its help follows.
        g_forms.help.text = w.items[w.current_item].descriptor->help;
        g_forms.help.first_line = 0;
        status_line(run.window);
        hint_line(run.window);
        run_end_if_left(run, old);
        if (run.ended) return;
    }
    if (help_was_shown) help_follow(run.window);
}

void page_up(RunState& run) { page(run, true); }
void page_down(RunState& run) { page(run, false); }

// Ctrl-Home (home) and Ctrl-End: the first (last) selectable item, else button 0.
void jump(RunState& run, bool home) {
    WindowRec& w = *run.w;
    const bool on_button = w.state == STATE_BUTTON_FOCUS;
    const int16_t target = home ? 0 : static_cast<int16_t>(w.item_count - 1);
    if (w.item_count > 0 && (w.current_item != target || on_button)) {
        const int16_t old = w.current_item;
        int16_t next = skip_from(w, target, home ? 1 : -1);
        if (next >= 0) {
            if (on_button) {
                w.current_button = 0;
                run_focus_from_buttons(run, next);
            } else if (next != old) {
                run_move_item_focus(run, old, next);
                run_end_if_left(run, old);
            }
            return;
        }
    }
    if (w.item_count > 0 && skip_from(w, 0, 1) >= 0) return;   // an item can take it: nothing to do
    if (w.button_rows > 0) run_focus_button(run, on_button ? w.current_button : -1, 0);
}

void ctrl_home(RunState& run) { jump(run, true); }
void ctrl_end(RunState& run) { jump(run, false); }

void esc(RunState& run) {
    if (g_forms.help.shown != 0 && !pinned(*run.w)) help_close(run.window);
    else hot_key_or_beep(run);
}

void f1(RunState& run) {
    if (g_forms.help.text != nullptr && !pinned(*run.w)) help_open(run.window, run.result);
}

void alt_f6(RunState& run) {
    if (g_forms.help.shown != 0) help_open(run.window, run.result);
    else f1(run);
}

struct KeyRow {
    uint16_t key;
    KeyAction on_item;     // state 4
    KeyAction on_button;   // state 3
};

constexpr KeyRow KEY_TABLE[] = {
    {KEY_TAB, item_tab, button_tab},
    {KEY_RIGHT, item_right, button_right},
    {KEY_SHIFT_TAB, item_shift_tab, button_shift_tab},
    {KEY_LEFT, item_left, button_left},
    {KEY_UP, item_up, button_up},
    {KEY_DOWN, item_down, button_down},
    {KEY_PGUP, page_up, page_up},
    {KEY_PGDN, page_down, page_down},
    {KEY_CTRL_HOME, ctrl_home, ctrl_home},
    {KEY_CTRL_END, ctrl_end, ctrl_end},
    {KEY_SPACE, nothing, button_choose},
    {KEY_ENTER, item_enter, button_choose},
    {KEY_ESC, esc, esc},
    {KEY_F1, f1, f1},
    {KEY_ALT_F6, alt_f6, alt_f6},
    {KEY_F10, nothing, nothing},
    {KEY_ALT_ALONE, nothing, nothing},
};

}  // namespace

void run_key(RunState& run) {
    const uint16_t key = run.result->key;
    const bool on_button = run.w->state == STATE_BUTTON_FOCUS;
    for (const KeyRow& row : KEY_TABLE) {
        if (row.key == key) {
            (on_button ? row.on_button : row.on_item)(run);
            return;
        }
    }
    hot_key_or_beep(run);
}
