// The help window: placement next to the focused object, drawing, scrolling,
// the bracket for drawing under it, and its own small event loop behind F1.
#include "toolkit/forms/help_window.h"

#include <algorithm>

#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/hit_test.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/forms/status_lines.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/frame_chars.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/text/text_chars.h"
#include "toolkit/terminal/text/text_wrap.h"
#include "toolkit/terminal/memory/memory.h"

namespace {

// Keeps one framed help box whose state lives in g_forms.help. help_layout sizes and places the
// box clear of the focused object's rectangle. help_draw saves the cells beneath it and draws the
// frame, and help_draw_text paints the wrapped text from first_line, with a scroll bar when the
// text is longer than the box. help_toggle opens the box (layout, then draw) or closes it (saved
// cells put back), and help_follow and help_button_focused reopen it next to a new focus.
// help_hide and help_unhide lift it off and redraw it around a handler's painting when it covers
// that object, and help_open runs its own event loop for F1.
constexpr char HELP_TITLE[] = " Help ";
constexpr int16_t HELP_TITLE_LENGTH = 6;
constexpr int16_t HELP_WRAP = HELP_WIDTH - 5;   // 50 columns of text
constexpr int16_t DOUBLE_FRAME = 2;
// The box keeps at least its frame and separator rows, so a rectangle that
// leaves no room never gives it a negative number of text rows.
constexpr int16_t HELP_SMALLEST_HEIGHT = 4;

uint8_t help_attr(int role) { return scheme_attr(screen_config().scheme_table, HELP_SCHEME, role); }

// wrap_extent reports both the line count and the widest line; only the count is used here.
int16_t wrapped_lines(const char* text, int16_t width) {
    int16_t lines = 0, widest = 0;
    wrap_extent(text, &lines, &widest, width);
    return lines;
}

// Computed on first use and cached; closing, hiding and help_button_focused reset the cache to
// null so the next draw takes the current h.text.
const char* prepared_text() {
    HelpBox& h = g_forms.help;
    if (h.prepared_text == nullptr) h.prepared_text = help_box_text(h.text);
    return h.prepared_text;
}

// Writes back the height + 1 by width + 2 cells that help_draw saved, then frees them; when the
// allocation had failed nothing is written, but the pointer is still cleared.
void put_back_saved_cells() {
    HelpBox& h = g_forms.help;
    if (h.saved_cells != nullptr) clip_write_rect(h.saved_cells, h.top, h.left, h.height + 1, h.width + 2);
    mem_free(h.saved_cells);
    h.saved_cells = nullptr;
}

void draw_ok_line() {
    const HelpBox& h = g_forms.help;
    clip_put_text(HELP_OK_LINE, HELP_OK_WIDTH, h.top + h.lines + 2, h.left + 2, help_attr(ROLE_FOCUS_BAR));
}

// Clears only the inside of the frame on the Ok row, from left + 1 over width - 2 columns.
void blank_ok_line() {
    const HelpBox& h = g_forms.help;
    clip_fill(' ', help_attr(ROLE_WINDOW), h.width - 2, h.top + h.lines + 2, h.left + 1);
}

// The keys of the help window's own loop.
void scroll_line_up() {
    HelpBox& h = g_forms.help;
    if (h.first_line <= 0) return;
    h.first_line--;
    help_draw_text();
}

void scroll_line_down() {
    HelpBox& h = g_forms.help;
    // Moves only while lines remain below the last one shown, and only when the text is longer
    // than the box.
    if (h.first_line + h.lines < h.line_count && h.lines < h.line_count) {
        h.first_line++;
        help_draw_text();
    }
}

void scroll_page_up() {
    HelpBox& h = g_forms.help;
    if (h.first_line < h.lines - 1) h.first_line = 0;
    else h.first_line = static_cast<int16_t>(h.first_line - (h.lines - 1));
    help_draw_text();
}

void scroll_page_down() {
    HelpBox& h = g_forms.help;
    if (h.first_line + h.lines < h.line_count) {
        h.first_line = static_cast<int16_t>(h.first_line + std::max(h.lines - 1, 0));
        help_draw_text();
    }
}

// Closes only a box that is still shown, and always shows the cursor that help_open hid.
void close_from_loop(int16_t window) {
    if (g_forms.help.shown != 0) help_toggle(window, 0, 0, 0);
    cursor_show();
}

}  // namespace

// A text opening with HELP_HINT_MARK has a first line the box skips. The scan stops at whatever
// text_is_line_end accepts, and only a '\n' is stepped over.
const char* help_box_text(const char* help) {
    if (help == nullptr || help[0] != HELP_HINT_MARK) return help;
    const char* p = help + 1;
    while (!text_is_line_end(*p)) p++;
    return *p == '\n' ? p + 1 : p;
}

// Tests rows and the box's left edge only. Rows row..row + rows are checked against top..top +
// height, both ends included: for a box at top 3 with height 10 (rows 3..13), a button on row 12
// reaching column 30 overlaps because 30 >= 22.
bool help_overlap_test(int16_t row, int16_t rows, int16_t right_column) {
    const HelpBox& h = g_forms.help;
    if (right_column < h.left) return false;
    for (int r = row; r <= row + rows; ++r)
        if (r >= h.top && r <= h.top + h.height) return true;
    return false;
}

void help_layout(int16_t window, int16_t b, int16_t c, int16_t d) {
    HelpBox& h = g_forms.help;
    const WindowRec* w = form_window(window);
    const int16_t rows = screen_rows();
    h.prepared_text = help_box_text(h.text);
    h.line_count = wrapped_lines(h.prepared_text, HELP_WRAP);
    int16_t height = static_cast<int16_t>(rows - 5);
    h.width = HELP_WIDTH;
    h.left = HELP_LEFT;
    int lines = height - 4;
    if (w != nullptr && (w->options & FORM_OPT_PINNED_HELP) != 0) {
        lines = g_forms.pinned_help_lines;
        height = static_cast<int16_t>(lines + 2);
    } else if (lines > h.line_count) {
        lines = h.line_count;
        height = static_cast<int16_t>(lines + 4);
    }
    h.height = height;
    // Fewer free rows below the rectangle than above it puts the box at row 3; otherwise it sits
    // at the bottom at rows - height - 2. Example: rows 25, b 5, c 1 leaves 19 rows below, so a
    // 10-row box goes to top 13.
    if (rows - b - c < b) {
        h.top = 3;
        if (help_overlap_test(b, c, d)) {
            h.height = static_cast<int16_t>(b - 5);
            // Raised back to HELP_MIN_HEIGHT only when the text does not fit the squeezed box,
            // which may leave the box over the rectangle.
            if (h.height < HELP_MIN_HEIGHT && h.height - 4 < h.line_count) h.height = HELP_MIN_HEIGHT;
        }
    } else {
        h.top = static_cast<int16_t>(rows - h.height - 2);
        if (help_overlap_test(b, c, d)) {
            // Starts the box on the row just below the rectangle and lets it run to the bottom.
            h.top = static_cast<int16_t>(b + c + 1);
            h.height = static_cast<int16_t>(rows - h.top - 2);
            if (h.height < HELP_MIN_HEIGHT && h.height - 4 < h.line_count) {
                h.height = HELP_MIN_HEIGHT;
                h.top = static_cast<int16_t>(rows - h.height - 2);
            }
        }
    }
    h.height = std::max(h.height, HELP_SMALLEST_HEIGHT);
    // Only set here; help_toggle clears it when the box closes.
    if (help_overlap_test(b, c, d)) g_forms.help_overlaps = -1;
    h.text_top = static_cast<uint8_t>(h.top + 1);
    // Leaves room for the separator and Ok rows; help_draw widens this to height - 2 for a pinned
    // box, which has neither.
    h.lines = static_cast<uint8_t>(h.height - 4);
    // Zero means no scroll bar; hit_test relies on that.
    h.scroll_bar_column = h.lines < h.line_count ? static_cast<int16_t>(h.left + h.width - 2) : 0;
}

void help_draw() {
    HelpBox& h = g_forms.help;
    const uint8_t* frame = frame_chars(DOUBLE_FRAME);
    // Any earlier save is freed first, so a redraw from help_unhide saves what is under the box
    // now.
    mem_free(h.saved_cells);
    h.saved_cells = static_cast<ScreenCell*>(mem_alloc((h.height + 1) * (h.width + 2), sizeof(ScreenCell)));
    if (h.saved_cells != nullptr) clip_read_rect(h.top, h.left, h.height + 1, h.width + 2, h.saved_cells);
    draw_window_box(frame, h.top, h.left, h.height, h.width, help_attr(ROLE_FRAME), help_attr(ROLE_WINDOW), true);
    // h.pinned is set by help_open from the form's option; a pinned box gets no separator or Ok
    // line.
    if (h.pinned == 0) {
        draw_separator(frame, h.text_top + h.lines, static_cast<int16_t>(h.left + 1),
                       static_cast<int16_t>(h.width - 2), help_attr(ROLE_FRAME));
        if (h.ok_shown != 0) {
            draw_ok_line();
            // A nonzero ok_width makes the Ok line clickable in hit_test.
            h.ok_width = HELP_OK_WIDTH;
        }
    } else {
        h.lines = static_cast<uint8_t>(std::max(h.height - 2, 0));
    }
    // Centres the title on the top frame row: (55 - 6) / 2 = 24, so column 46 when left is 22.
    clip_put_text(HELP_TITLE, HELP_TITLE_LENGTH, h.top, h.left + (h.width - HELP_TITLE_LENGTH) / 2,
                  help_attr(ROLE_SECTION));
    help_draw_text();
}

void help_draw_text() {
    HelpBox& h = g_forms.help;
    // With width 55 this is 50, the same as HELP_WRAP, so layout and drawing count lines alike.
    const int16_t wrap = static_cast<int16_t>(h.width - 5);
    clip_fill_rows(' ', h.text_top, h.left + 1, h.width - 2, h.lines, help_attr(ROLE_WINDOW));
    const char* text = prepared_text();
    // Recounted on each draw, since the text may have changed after the layout.
    h.line_count = wrapped_lines(text, wrap);
    if (text != nullptr && h.lines > 0)
        draw_text_lines(static_cast<int16_t>(h.left + 2), static_cast<int16_t>(h.top + 1), 0,
                        skip_wrapped_lines(text, h.first_line, wrap), h.lines, help_attr(ROLE_WINDOW),
                        wrap, 0);
    // scroll_bar_column is rewritten on every draw so hit_test tests the bar that is on the
    // screen.
    if (h.lines < h.line_count) {
        h.scroll_bar_column = static_cast<int16_t>(h.left + h.width - 2);
        draw_scroll_bar(0, h.text_top, h.scroll_bar_column, h.lines, 0, h.lines, SCROLL_HELP, -1);
    } else {
        h.scroll_bar_column = 0;
    }
    h.last_text = h.text;
}

void help_toggle(int16_t window, int16_t row, int16_t rows, int16_t right_column) {
    HelpBox& h = g_forms.help;
    const WindowRec* w = form_window(window);
    // Closing resets the overlap mark and the cache, and redraws the form's scroll bar that
    // opening blanked.
    if (h.shown != 0) {
        h.shown = 0;
        g_forms.help_overlaps = 0;
        put_back_saved_cells();
        h.prepared_text = nullptr;
        if (w != nullptr && w->pages > 1)
            draw_scroll_bar(window, w->first_client_row, w->right_inner_column, w->client_rows, 0,
                            w->client_rows, SCROLL_FORM, -1);
        return;
    }
    // With no help text nothing opens and shown stays 0; help_open uses that to tell there is
    // nothing to show.
    if (h.text == nullptr) return;
    h.shown = -1;
    h.first_line = 0;
    help_layout(window, row, rows, right_column);
    // The form's scroll bar cannot be worked while the box is up.
    if (w != nullptr)
        clip_fill_rows(' ', w->first_client_row, w->right_inner_column, 1, w->client_rows,
                       w->colours[ROLE_WINDOW]);
    help_draw();
}

void help_close(int16_t window) {
    if (g_forms.help.shown != 0) help_toggle(window, 0, 0, 0);
}

// Only toggles: on a box already shown this closes it. The button rectangle is the row after the
// last client row, one row high.
void help_follow(int16_t window) {
    const WindowRec* w = form_window(window);
    if (w == nullptr) return;
    if (w->state == STATE_BUTTON_FOCUS && w->current_button >= 0 && w->current_button < w->button_count) {
        const ButtonRec& b = w->buttons[w->current_button];
        help_toggle(window, static_cast<int16_t>(w->last_client_row + 1), 1,
                    static_cast<int16_t>(b.column + b.width));
    } else if (w->current_item >= 0 && w->current_item < w->item_count) {
        const ItemRec& it = w->items[w->current_item];
        ScreenRect r = item_value_rect(*w, w->current_item);
        help_toggle(window, r.row, it.value_height,
                    static_cast<int16_t>(it.value_column + it.value_width + w->left + 2));
    } else {
        // No focused object: an empty rectangle, which opens the box at the bottom.
        help_toggle(window, 0, 0, 0);
    }
}

void help_button_focused(int16_t window, int16_t button) {
    HelpBox& h = g_forms.help;
    const WindowRec* w = form_window(window);
    if (h.shown == 0 || w == nullptr || button < 0 || button >= w->button_count) return;
    const ButtonRec& b = w->buttons[button];
    const auto right = static_cast<int16_t>(b.column + b.width);
    // Close and reopen so the new layout moves the box off the button, or out of a squeezed size.
    if (help_overlap_test(b.row, 1, right) ||
        (h.height < HELP_MIN_HEIGHT && (w->options & FORM_OPT_PINNED_HELP) == 0)) {
        help_toggle(window, 0, 0, 0);
        help_toggle(window, b.row, 1, right);
    } else if (h.text != nullptr) {
        // Dropping the cache makes help_draw_text prepare the new text.
        h.prepared_text = nullptr;
        help_draw_text();
    } else {
        help_close(window);
    }
}

void help_scroll(int16_t hit_code) {
    HelpBox& h = g_forms.help;
    if (h.shown == 0) return;
    if (hit_code == HIT_HELP_UP) {
        scroll_line_up();
    } else if (hit_code == HIT_HELP_DOWN) {
        scroll_line_down();
    } else if (hit_code == HIT_HELP_TRACK) {
        int first;
        if (h.lines <= 2) first = 0;
        else if (g_forms.hit_index == h.lines - 3) first = h.line_count - h.lines;
        else first = g_forms.hit_index * (h.line_count - h.lines) / (h.lines - 2);
        // A text shorter than the box would give a negative start.
        first = std::max(first, 0);
        if (first != h.first_line) {
            h.first_line = static_cast<int16_t>(first);
            help_draw_text();
        }
    }
}

void help_hide() {
    // Puts cells back only when the box lies over the focused object; the cache is dropped in
    // every case.
    if (g_forms.help_overlaps == -1) put_back_saved_cells();
    g_forms.help.prepared_text = nullptr;
}

void help_unhide() {
    // help_draw saves the cells again, so the handler's new painting is what comes back on close.
    if (g_forms.help_overlaps == -1 && g_forms.help.shown != 0) help_draw();
}

void help_open(int16_t window, RunResult* result) {
    HelpBox& h = g_forms.help;
    const WindowRec* w = form_window(window);
    if (w == nullptr) return;
    const bool pinned = (w->options & FORM_OPT_PINNED_HELP) != 0;
    // A pinned form gets no Ok line, and the box stays up after help_open returns.
    h.ok_shown = pinned ? 0 : -1;
    h.pinned = pinned ? -1 : 0;
    cursor_hide();
    // Calls help_follow only when closed, since help_follow toggles; an open box, such as one left
    // by Alt-F6, is kept.
    if (h.shown == 0) help_follow(window);
    if (pinned) return;
    if (h.shown == 0) {   // nothing to show: no help text
        cursor_show();
        return;
    }
    // Redrawn even on a box that was already open, where Alt-F6 had blanked the line.
    draw_ok_line();
    h.ok_width = HELP_OK_WIDTH;
    for (;;) {
        next_event(window, result);
        // Mouse events go through classify_event: the Ok line closes on release only, and the
        // scroll bar codes scroll.
        if (result->code != EV_KEY) {
            int16_t code = classify_event(window, result);
            if (code == HIT_HELP_OK) {
                if (result->code == EV_LEFT_UP) break;
            } else if (code == HIT_HELP_UP || code == HIT_HELP_DOWN || code == HIT_HELP_TRACK) {
                help_scroll(code);
            }
            continue;
        }
        switch (result->key) {
        case KEY_ESC:
        case KEY_ENTER:
        case KEY_SPACE: close_from_loop(window); return;
        case KEY_UP: scroll_line_up(); break;
        case KEY_DOWN: scroll_line_down(); break;
        case KEY_PGUP: scroll_page_up(); break;
        case KEY_PGDN: scroll_page_down(); break;
        case KEY_ALT_F6:
            // The box stays open; ok_shown 0 stops hit_test from reporting the blanked Ok line.
            h.ok_shown = 0;
            blank_ok_line();
            cursor_show();
            return;
        default: break;
        }
    }
    // Reached only through the break on an Ok-line release.
    close_from_loop(window);
}
