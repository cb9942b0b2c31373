// The "F1=Help" mark and the hint line.
#include "toolkit/forms/status_lines.h"

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/text/text_chars.h"

namespace {

constexpr char F1_MARK_TEXT[] = "F1=Help";

}  // namespace

// The mark's place is blanked on every call, so a window with no current help text, or with its
// help window pinned, leaves those mark.length cells empty.
void status_line(int16_t window) {
    const WindowRec* w = form_window(window);
    uint8_t attr = screen_config().status_attribute;
    const StatusMark& mark = g_forms.f1_mark;
    clip_fill(' ', attr, mark.length, 0, mark.column);
    if (w != nullptr && g_forms.help.text != nullptr && (w->options & FORM_OPT_PINNED_HELP) == 0)
        clip_put_text(F1_MARK_TEXT, mark.length, 0, mark.column, attr);
}

void status_line_erase() {
    const StatusMark& mark = g_forms.f1_mark;
    clip_fill(' ', screen_config().status_attribute, mark.length, 0, mark.column);
}

void hint_line(int16_t window) {
    const WindowRec* w = form_window(window);
    if (w == nullptr || (w->options & FORM_OPT_PINNED_HELP) != 0) return;
    uint8_t attr = screen_config().status_attribute;
    int row = screen_rows() - 1;
    // The whole bottom row is blanked before the mark is checked, so a help text without
    // HELP_HINT_MARK still clears an old hint.
    clip_fill(' ', attr, SCREEN_COLUMNS, row, 0);
    const char* help = g_forms.help.text;
    if (help == nullptr || help[0] != HELP_HINT_MARK) return;
    // For HELP_HINT_MARK followed by "Save file" and a line end, the loop counts from help[1] up
    // to the first text_is_line_end byte, giving 9, and writes "Save file".
    int length = 0;
    while (!text_is_line_end(help[1 + length])) length++;
    clip_put_text(help + 1, length, row, 0, attr);
}
