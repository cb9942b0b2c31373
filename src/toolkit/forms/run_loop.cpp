// form_run: the entry checks, the passes that hand each event first to the
// focused item's handler and then to the key or hit-code table, the hit-code
// actions, and the ending. The window's state, current item and button,
// scroll top and focus mark stay as they are at the end, so a following
// form_run continues where this one stopped.
#include "toolkit/forms/run_loop.h"

#include "toolkit/forms/button_row.h"
#include "toolkit/forms/focus_move.h"
#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/form_scroll.h"
#include "toolkit/forms/forms.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/hit_test.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/item_table.h"
#include "toolkit/forms/navigation.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/forms/status_lines.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/time/tick.h"

namespace {

constexpr uint16_t HELD_AT_START = 255;

bool current_item_flag(const WindowRec& w, uint32_t flag) {
    return w.item_count > 0 && (w.items[w.current_item].descriptor->flags & flag) != 0;
}

bool list_edge_code(int16_t code) {
    return code == END_LIST_UP_ARROW || code == END_LIST_DOWN_ARROW || code == END_LIST_EDGE;
}

// After a one-row scroll by the form's scroll bar: an item that went out of
// view gives the focus to `pick`, the nearest item still in view.
void after_row_scroll(RunState& run, int16_t (*pick)(const WindowRec&)) {
    WindowRec& w = *run.w;
    if (w.state != STATE_ITEM_FOCUS || w.item_count == 0 || item_visible(w, w.current_item)) return;
    const int16_t old = w.current_item;
    const int16_t next = pick(w);
    if (next != old) {
        run_move_item_focus(run, old, next);
        run_end_if_left(run, old);
    } else {
        w.focus.item = nullptr;
    }
}

void hit_track(RunState& run) {
    WindowRec& w = *run.w;
    int16_t top = form_track_position(g_forms.hit_index, w.client_rows, w.content_rows);
    if (top < 0) top = 0;
    if (top == w.scroll_top) return;
    w.scroll_top = top;
    redraw_client(run.window, w.current_item);
    if (w.state != STATE_ITEM_FOCUS || w.item_count == 0 || item_visible(w, w.current_item)) return;
    const int16_t next = first_visible_selectable(w);
    w.focus.item = nullptr;
    if (item_visible(w, next)) {
        run_move_item_focus(run, -1, next);
    } else {
        status_line(run.window);
        hint_line(run.window);
    }
}

void hit_item(RunState& run, int16_t item) {
    WindowRec& w = *run.w;
    if (item < 0 || item >= w.item_count) return;
    int16_t old = w.focus.item != nullptr ? w.current_item : -1;
    const bool was_on_item = w.state == STATE_ITEM_FOCUS;
    w.current_item = item;
    w.current_section = w.items[item].section;
    if (w.state == STATE_BUTTON_FOCUS) {
        draw_buttons(run.window);
        redraw_client(run.window, item);
        old = -1;
    }
    if (item != old || !was_on_item) focus_move(run.window, old, item);
    w.state = STATE_ITEM_FOCUS;
    // An editable field takes the cursor where it was clicked.
    if (w.items[item].descriptor->type < ITEM_LIST) cursor_move(run.result->row, run.result->column);
}

void hit_button(RunState& run, int16_t button) {
    WindowRec& w = *run.w;
    if (button < 0 || button >= w.button_count) return;
    // Only a press or a release of the left button acts on a button. A drag
    // from one button onto another would otherwise move the focus there and
    // let the release choose a button the press was never on.
    const int16_t event = run.result->code;
    if (event != EV_LEFT_DOWN && event != EV_LEFT_UP) return;
    if (w.state == STATE_ITEM_FOCUS && w.item_count > 0) focus_move(run.window, w.current_item, -1);
    if (w.state == STATE_BUTTON_FOCUS && w.current_button == button) {
        // Chosen only by a release on the button that already has the focus.
        if (run.result->code == EV_LEFT_UP) run_end(run, w.buttons[button].descriptor->code);
        return;
    }
    int16_t from = w.state == STATE_BUTTON_FOCUS ? w.current_button : default_button(w);
    run_focus_button(run, from, button);
}

// Step 4 of a pass: the focused item's handler sees the event first.
void dispatch_to_item(RunState& run) {
    WindowRec& w = *run.w;
    RunResult* r = run.result;
    ItemRec& it = w.items[w.current_item];
    const uint32_t flags = it.descriptor->flags;
    item_dispatch(run.window, r);
    // A type without a handler (or a handler that left no event) consumes
    // nothing: the loop reads the event itself rather than going round empty.
    if (r->code == 0) next_event(run.window, r);
    if (it.changed != 0 && (flags & ITEM_FLAG_END_ON_CHANGE) != 0) {
        it.changed = 0;
        run_end(run, END_CHANGED);
    } else if (r->key == KEY_ENTER && (flags & ITEM_FLAG_END_ON_ENTER) != 0) {
        run_end(run, END_ENTER);
    } else if (r->code == END_DOUBLE_CLICK && (flags & ITEM_FLAG_END_ON_DOUBLE) != 0) {
        run_end(run, END_DOUBLE_CLICK);
    } else if (list_edge_code(r->code)) {
        run_end(run, r->code);
    }
}

void run_pass(RunState& run) {
    WindowRec& w = *run.w;
    RunResult* r = run.result;
    cursor_hide();
    r->code = 0;
    if (w.item_count > 0) {
        r->item = w.items[w.current_item].descriptor;
        w.current_section = w.items[w.current_item].section;
    }
    if (w.section_count > 0) r->section = w.sections[w.current_section].descriptor;
    if (g_forms.help.text != nullptr && g_forms.help.shown == 0 && (w.options & FORM_OPT_PINNED_HELP) != 0)
        help_open(run.window, r);

    if (w.item_count > 0 && item_visible(w, w.current_item) && w.state == STATE_ITEM_FOCUS &&
        !current_item_flag(w, ITEM_FLAG_NO_FOCUS)) {
        dispatch_to_item(run);
        if (run.ended) return;
    } else {
        next_event(run.window, r);
    }
    if (r->code == EV_KEY) run_key(run);
    else run_hit(run, classify_event(run.window, r));
}

}  // namespace

void run_end(RunState& run, int16_t code) {
    run.ended = true;
    run.end_code = code;
}

void run_end_if_left(RunState& run, int16_t old_item) {
    const WindowRec& w = *run.w;
    if (old_item >= 0 && old_item < w.item_count &&
        (w.items[old_item].descriptor->flags & ITEM_FLAG_END_ON_LEAVE) != 0)
        run_end(run, END_FOCUS_LEFT);
}

void run_move_item_focus(RunState& run, int16_t old_item, int16_t new_item) {
    WindowRec& w = *run.w;
    w.current_item = new_item;
    w.current_section = w.items[new_item].section;
    focus_move(run.window, old_item, new_item);
}

void run_focus_from_buttons(RunState& run, int16_t item) {
    WindowRec& w = *run.w;
    w.current_item = item;
    w.current_section = w.items[item].section;
    draw_buttons(run.window);
    redraw_client(run.window, item);
    focus_move(run.window, -1, item);
    w.state = STATE_ITEM_FOCUS;
}

void run_focus_button(RunState& run, int16_t from, int16_t button) {
    WindowRec& w = *run.w;
    w.state = STATE_BUTTON_FOCUS;
    focus_button(run.window, from, button);
    w.current_button = button;
}

int16_t form_track_position(int16_t p, int16_t s, int16_t t) {
    if (s <= 2) return 0;
    if (p == s - 3) return static_cast<int16_t>(t - s);
    return static_cast<int16_t>(p * (t - s) / (s - 2));
}

void run_hit(RunState& run, int16_t hit_code) {
    WindowRec& w = *run.w;
    RunResult* r = run.result;
    switch (hit_code) {
    case HIT_DOUBLE:
        if (current_item_flag(w, ITEM_FLAG_END_ON_DOUBLE)) run_end(run, END_DOUBLE_CLICK);
        break;
    case HIT_ITEM: hit_item(run, g_forms.hit_index); break;
    case HIT_HELP_UP:
    case HIT_HELP_DOWN:
    case HIT_HELP_TRACK: help_scroll(hit_code); break;
    case HIT_FORM_UP:
        if (w.pages > 1 && w.scroll_top > 0) {
            scroll_up_one(run.window);
            after_row_scroll(run, last_visible_selectable);
        }
        break;
    case HIT_FORM_DOWN:
        if (w.pages > 1 && w.scroll_top + w.client_rows < w.content_rows) {
            scroll_down_one(run.window);
            after_row_scroll(run, first_visible_selectable);
        }
        break;
    case HIT_FORM_TRACK: hit_track(run); break;
    case HIT_BUTTON: hit_button(run, g_forms.hit_index); break;
    case HIT_HELP_OK:
        if (r->code == EV_LEFT_UP) {
            help_close(run.window);
            cursor_show();
        }
        break;
    case HIT_F1:
        if (r->code == EV_LEFT_UP && g_forms.help.text != nullptr) help_open(run.window, r);
        break;
    default: break;
    }
}

int16_t form_run(int16_t handle, RunResult* result) {
    WindowRec* w = form_window(handle);
    if (result == nullptr || !form_is_top(handle) || w->state == STATE_CREATED)
        return status_code(FormStatus::NOT_TOP);
    clip_fill(' ', scheme_attr(screen_config().scheme_table, 0, ROLE_FRAME), SCREEN_COLUMNS, screen_rows() - 1, 0);
    result->held = mouse_off() == 0 && (mouse_state().buttons & 1) != 0 ? HELD_AT_START : 0;
    if (w->state == STATE_BUTTON_FOCUS) focus_button(handle, -1, w->current_button);
    hint_line(handle);
    status_line(handle);

    // A live clock needs the ticks while the form waits for input.
    const bool live_clock = w->time_item >= 0 && w->time_item < w->item_count &&
                            (w->items[w->time_item].descriptor->flags & ITEM_FLAG_LIVE_CLOCK) != 0;
    if (live_clock) tick_need(TICK_NEED_LIVE_CLOCK, true);
    RunState run{handle, w, result, false, 0};
    while (!run.ended) run_pass(run);
    if (live_clock) tick_need(TICK_NEED_LIVE_CLOCK, false);

    if (!list_edge_code(run.end_code)) help_close(handle);
    result->code = run.end_code;
    status_line_erase();
    return status_code(FormStatus::OK);
}
