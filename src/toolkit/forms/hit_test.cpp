// The mouse hit test and the event classifier with its click memory.
#include "toolkit/forms/hit_test.h"

#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/item_geometry.h"

namespace {

// Maps a mouse event's cell to a hit code, testing areas in a fixed order: the F1 mark on row 0;
// then the help box's scroll bar and Ok line, or the form's scroll bar when no box is shown; then
// push buttons and the active list or option row. The help box body swallows clicks, and item
// value rectangles come last. An object's index goes to g_forms.hit_index through hit.
// classify_event builds on hit_test with the click memory in g_forms.clicks: it counts presses and
// releases on one item or line up to HIT_DOUBLE, replays the last arrow code on EV_REPEAT, and
// records last_code and last_index for each event it passes on.
int16_t hit(int16_t code, int index) {
    g_forms.hit_index = static_cast<int16_t>(index);
    return code;
}

// The three parts of a vertical scroll bar from row `top`, `length` cells.
int16_t scroll_bar_hit(int r, int top, int length, int16_t up, int16_t down, int16_t track) {
    if (r == top) return up;
    if (r == top + length - 1) return down;
    if (r > top && r < top + length - 1) return hit(track, r - top - 1);
    return HIT_NONE;
}

// Only the arrows repeat; a held button on a track or other object gives HIT_NONE on EV_REPEAT.
bool repeats(int16_t code) {
    return code == HIT_LIST_UP || code == HIT_LIST_DOWN || code == HIT_HELP_UP ||
           code == HIT_HELP_DOWN || code == HIT_FORM_UP || code == HIT_FORM_DOWN;
}

}  // namespace

int16_t hit_test(int16_t window, const RunResult* event) {
    const WindowRec* w = form_window(window);
    const int c = event->column, r = event->row;
    const StatusMark& f1 = g_forms.f1_mark;
    if (r == 0 && c >= f1.column && c < f1.column + f1.length) return HIT_F1;

    const HelpBox& help = g_forms.help;
    if (help.shown != 0) {
        // A scroll_bar_column of 0 means the box has no bar, so column 0 is never taken for one.
        if (help.scroll_bar_column != 0 && c == help.scroll_bar_column) {
            int16_t h = scroll_bar_hit(r, help.text_top, help.lines, HIT_HELP_UP, HIT_HELP_DOWN,
                                       HIT_HELP_TRACK);
            if (h != HIT_NONE) return h;
        }
        // The same row draw_ok_line uses; with ok_width 4 the columns are left + 2 to left + 5.
        if (help.ok_shown != 0 && r == help.top + help.lines + 2 && c >= help.left + 2 &&
            c < help.left + help.ok_width + 2)
            return HIT_HELP_OK;
    } else if (w != nullptr && w->pages > 1 && c == w->right_inner_column) {
        int16_t h = scroll_bar_hit(r, w->first_client_row, w->client_rows, HIT_FORM_UP, HIT_FORM_DOWN,
                                   HIT_FORM_TRACK);
        if (h != HIT_NONE) return h;
    }
    if (w == nullptr) return HIT_NONE;

    for (int16_t i = 0; i < w->button_count; ++i) {
        const ButtonRec& b = w->buttons[i];
        if (r == b.row && c >= b.column && c < b.column + b.width) return hit(HIT_BUTTON, i);
    }

    const ListArea& list = g_forms.list_area;
    const OptionRowArea& options = g_forms.option_row;
    if (list.active != 0) {
        // List bounds include both ends; the line index counts from the list's top row.
        if (r >= list.top && r <= list.bottom && c >= list.left && c <= list.right)
            return hit(HIT_LINE, r - list.top);
        if (c == list.scroll_bar_column) {
            if (r == list.top) return HIT_LIST_UP;
            if (r == list.bottom) return HIT_LIST_DOWN;
            if (r > list.top && r < list.bottom) return hit(HIT_LIST_TRACK, r - list.top - 1);
        }
    } else if (options.active != 0 && r == options.row) {
        for (int i = 0; i < options.count && i < OPTION_ROW_MAX; ++i)
            if (c >= options.start[i] && c < options.start[i] + options.width[i]) return hit(HIT_LINE, i);
    }

    // A click on the box body matches nothing, so items under the box cannot be hit through it.
    if (help.shown != 0 && r >= help.top && r < help.top + help.height && c >= help.left &&
        c < help.left + help.width)
        return HIT_NONE;

    if (r < w->first_client_row || r > w->last_client_row) return HIT_NONE;
    for (int16_t i = 0; i < w->item_count; ++i) {
        if ((w->items[i].descriptor->flags & ITEM_FLAG_NO_FOCUS) != 0) continue;
        ScreenRect v = item_value_rect(*w, i);
        if (r >= v.row && r < v.row + v.height && c >= v.column && c < v.column + v.width)
            return hit(HIT_ITEM, i);
    }
    return HIT_NONE;
}

int16_t classify_event(int16_t window, const RunResult* event) {
    ClickMemory& clicks = g_forms.clicks;
    // The repeat takes the last code as it stands and leaves the click count alone.
    if (event->code == EV_REPEAT) return repeats(clicks.last_code) ? clicks.last_code : int16_t{HIT_NONE};
    int16_t h = hit_test(window, event);
    bool press_or_release = event->code == EV_LEFT_DOWN || event->code == EV_LEFT_UP;
    if (press_or_release) {
        if (h == HIT_ITEM || h == HIT_LINE) {
            // The same object and index as the last press or release counts one more step.
            if (h == clicks.candidate_code && g_forms.hit_index == clicks.candidate_index) {
                clicks.count++;
            } else {
                clicks.candidate_code = h;
                clicks.candidate_index = g_forms.hit_index;
                clicks.count = 1;
            }
        } else {
            // A press or release on anything else breaks a pending double click.
            clicks.candidate_code = -1;
            clicks.candidate_index = -1;
            clicks.count = 0;
        }
    }
    // Press, release, press, release makes four. After HIT_DOUBLE the memory restarts, so a fifth
    // click begins a new count.
    if (clicks.count >= 4 && event->held == 0) {
        clicks.count = 0;
        clicks.candidate_code = -1;
        clicks.candidate_index = -1;
        return HIT_DOUBLE;
    }
    // An event with no button held that is not a release reaches no object, and the last code is
    // not updated.
    if (event->held == 0 && event->code != EV_LEFT_UP) return HIT_NONE;
    clicks.last_code = h;
    clicks.last_index = g_forms.hit_index;
    return h;
}
