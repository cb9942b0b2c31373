// Push-button row layout, drawing and focus.
#include "toolkit/forms/button_row.h"

#include <cstring>

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/forms/status_lines.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/text/text_chars.h"
#include "toolkit/terminal/memory/memory.h"

namespace {

// Both the default button and the focused button are drawn between these two bytes instead of "<"
// and ">".
constexpr char DEFAULT_OPEN = '\x10';    // triangle pointing right, at the label
constexpr char DEFAULT_CLOSE = '\x11';   // triangle pointing left
// layout_buttons takes BORDER from the window width to get the columns a row of buttons may fill;
// BUTTON_EXTRA is each button's share beyond its label: two sign columns and two blank columns.
constexpr int16_t BORDER = 4;
constexpr int16_t BUTTON_EXTRA = 4;

// A button is drawn as default only when the caller passes marked_default and its key is Enter;
// draw_buttons passes true and focus_button false, so a default button that loses the focus is
// drawn with "<" and ">".
void draw_button(const WindowRec& w, const ButtonRec& b, bool marked_default, int16_t label_cells) {
    const ButtonDesc& d = *b.descriptor;
    bool is_default = marked_default && d.key == KEY_ENTER;
    char open = is_default ? DEFAULT_OPEN : '<';
    char close = is_default ? DEFAULT_CLOSE : '>';
    clip_put_text(&open, 1, b.row, b.column, b.attribute);
    draw_hotkey_text(d.label, b.row, static_cast<int16_t>(b.column + 1), b.attribute,
                     w.colours[ROLE_HOTKEY], label_cells);
    clip_put_text(&close, 1, b.row, b.column + b.width - 1, b.attribute);
}

}  // namespace

// Only one hot-key mark is counted off, however many the label holds: "~Save" is 5 characters and
// takes 4 columns.
int16_t button_label_width(const char* label) {
    if (label == nullptr) return 0;
    int n = static_cast<int>(std::strlen(label));
    if (std::strchr(label, TEXT_HOTKEY_MARK) != nullptr) n--;
    return static_cast<int16_t>(n);
}

// With width 40 the usable columns are 36; "~OK" (2) takes 6 of them at left + 2 with width 4, and
// "~Cancel" (6) starts at left + 8, bringing used to 16, with width 8.
void layout_buttons(WindowRec& w) {
    int row = w.last_client_row + 2;
    const int first_column = w.left + 2;
    const int usable = w.width - BORDER;
    int used = 0;
    int column = first_column;
    int16_t m = 0;
    for (ButtonDesc* d = w.button_list; d != nullptr && m < w.button_count; d = d->next, ++m) {
        ButtonRec& b = w.buttons[m];
        b = ButtonRec{};
        b.descriptor = d;
        // A button without a label keeps the zeroed record with only its descriptor set, so it
        // takes no columns and the drawing loops skip it by its width of 0.
        if (d->label == nullptr || d->label[0] == '\0') continue;
        int width = button_label_width(d->label);
        used += width + BUTTON_EXTRA;
        // The button that does not fit opens the next row, and used restarts at its own share so
        // the following button is placed after it.
        if (used > usable) {
            row++;
            column = first_column;
            used = width + BUTTON_EXTRA;
        }
        b.row = static_cast<int16_t>(row);
        b.column = static_cast<int16_t>(column);
        b.width = static_cast<int16_t>(width + 2);
        b.attribute = w.colours[ROLE_VALUE];
        // The next button starts after this one's two blank columns, because used already includes
        // them.
        column = first_column + used;
    }
}

int16_t draw_buttons(int16_t window) {
    WindowRec* w = form_window(window);
    if (w == nullptr) return 0;
    // A help window over the button row is taken off the screen while the
    // buttons are drawn and drawn again on top of them afterwards, so the
    // cells it keeps under it hold the new buttons.
    HelpBox& help = g_forms.help;
    // The rows tested start just below the client area and span button_rows, up to the column
    // before the window's right frame.
    bool taken_off = help.shown != 0 &&
                     help_overlap_test(static_cast<int16_t>(w->last_client_row + 1), w->button_rows,
                                       static_cast<int16_t>(w->left + w->width - 2));
    if (taken_off) {
        if (help.saved_cells != nullptr)
            clip_write_rect(help.saved_cells, help.top, help.left, help.height + 1, help.width + 2);
        // The help window's cells go back to the screen before the buttons are drawn; the save and
        // the prepared text belong to its earlier drawing and are dropped.
        mem_free(help.saved_cells);
        help.saved_cells = nullptr;
        help.prepared_text = nullptr;
    }
    layout_buttons(*w);
    for (int16_t m = 0; m < w->button_count; ++m) {
        const ButtonRec& b = w->buttons[m];
        if (b.width > 0) draw_button(*w, b, true, static_cast<int16_t>(b.width - 2));
    }
    // Drawing the help window last keeps it on top of the newly drawn buttons.
    if (taken_off) help_draw();
    return w->button_count;
}

void focus_button(int16_t window, int16_t old_button, int16_t new_button) {
    WindowRec* w = form_window(window);
    if (w == nullptr) return;
    // The range and width checks make -1 and a button without a label draw nothing here.
    if (old_button >= 0 && old_button < w->button_count && w->buttons[old_button].width > 0) {
        const ButtonRec& b = w->buttons[old_button];
        // After losing the focus every button shows "<" and ">".
        draw_button(*w, b, false, static_cast<int16_t>(std::strlen(b.descriptor->label)));
    }
    if (new_button >= 0 && new_button < w->button_count) {
        const ButtonRec& b = w->buttons[new_button];
        // The help text restarts at its first line for the new button; this happens even for a
        // button of width 0, which only skips the drawing.
        g_forms.help.first_line = 0;
        g_forms.help.text = b.descriptor->help;
        help_button_focused(window, new_button);
        if (b.width > 0) {
            uint8_t focus = w->colours[ROLE_FOCUS_BAR];
            clip_put_text(&DEFAULT_OPEN, 1, b.row, b.column, focus);
            // The focus colour covers the whole width, signs included, so the label keeps its
            // characters but not its hot-key colour.
            clip_set_attr(focus, b.width, b.row, b.column);
            clip_put_text(&DEFAULT_CLOSE, 1, b.row, b.column + b.width - 1, focus);
        }
    }
    // The status and hint lines are drawn again even when both buttons are -1.
    status_line(window);
    hint_line(window);
}
