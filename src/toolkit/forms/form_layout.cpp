// Layout of a form: button rows, section and item positions, window size.
#include "toolkit/forms/form_layout.h"

#include <algorithm>
#include <cstring>

#include "toolkit/terminal/text/text_measure.h"

namespace {

// Width bounds for size_window: a shrunk box is never narrower than MIN_WIDTH, and one that needs
// more than MAX_WIDTH is refused with TOO_WIDE.
constexpr int16_t MIN_WIDTH = 20;
constexpr int16_t MAX_WIDTH = 76;
// Frame lines and the blank column beside each of them.
constexpr int16_t BORDER = 4;
// A button takes its label, its two signs and two blank columns after it.
constexpr int16_t BUTTON_EXTRA = 4;
// The rightmost column a box may reach so that its 2-column shadow stays on screen.
constexpr int16_t LEFT_LIMIT = 77;

int16_t label_length(const ButtonDesc* b) {
    return b->label == nullptr ? 0 : static_cast<int16_t>(std::strlen(b->label));
}

}  // namespace

// Keeps x as the columns used on the current row, and starts a new row holding only the label that
// overflows. Example at width 20 with labels of 8 and 10 characters: x becomes 12, then 26 > 20,
// so x restarts at 14, giving 2 rows with last_width 14.
ButtonRowSize button_row_layout(const ButtonDesc* buttons, int16_t width) {
    ButtonRowSize size{0, 0, true};
    int x = 0;
    int wraps = 0;
    bool any = false;
    for (const ButtonDesc* b = buttons; b != nullptr; b = b->next) {
        int n = label_length(b);
        if (n == 0) continue;
        any = true;
        // An oversized label still gets a row of its own, so the row count stays defined; fits
        // only records it.
        if (n + BUTTON_EXTRA > width) size.fits = false;   // could never be placed
        x += n + BUTTON_EXTRA;
        if (x > width) {
            wraps++;
            x = n + BUTTON_EXTRA;
        }
    }
    size.rows = static_cast<int16_t>(any ? wraps + 1 : 0);
    size.last_width = static_cast<int16_t>(x);
    return size;
}

// Only a line feed with more text after it starts a line, so "A\nB\n" gives 2.
int16_t title_line_count(const char* title) {
    if (title == nullptr) return 0;
    int lines = 1;
    for (const char* p = title; *p != '\0'; ++p)
        if (*p == '\n' && p[1] != '\0') lines++;
    return static_cast<int16_t>(lines);
}

void layout_sections(WindowRec& w) {
    int y = 0;
    for (int16_t s = 0; s < w.section_count; ++s) {
        SectionRec& sec = w.sections[s];
        sec.top_row = static_cast<int16_t>(y);
        int height = sec.text_lines;
        int width = sec.text_width + sec.descriptor->indent;
        // Items with label_row -1 take next_free. It begins one blank row below the section text
        // and moves below each item's label and value. Example: with 2 text lines the first item's
        // label is row 3; with one label line, value_row_offset -1 and value height 1, its value
        // is row 4 and next_free becomes 5.
        int next_free = sec.text_lines + 1;
        for (int16_t i = sec.first_item; i < w.item_count && w.items[i].section == s; ++i) {
            ItemRec& it = w.items[i];
            const ItemDesc& d = *it.descriptor;
            it.label_row = d.label_row == -1 ? static_cast<int16_t>(next_free) : d.label_row;
            it.value_row_offset = d.value_row_offset == -1 ? it.label_lines : d.value_row_offset;
            it.label_column = std::max<int16_t>(d.label_column, 0);
            it.value_column_offset = std::max<int16_t>(d.value_column_offset, 0);
            next_free = std::max(it.label_row + it.label_lines,
                                 it.label_row + it.value_row_offset + it.value_height);
            int value_row = it.label_row + it.value_row_offset;
            it.value_column = static_cast<int16_t>(it.label_column + it.value_column_offset);
            height = std::max({height, value_row + it.value_height, it.label_row + it.label_lines});
            width = std::max({width, it.value_column + it.value_width,
                              it.label_column + it.label_width});
            // value_row becomes a content row (section top added), while label_row stays relative
            // to its section; scrolling compares value_row with the scroll top.
            it.value_row = static_cast<int16_t>(value_row + y);
        }
        sec.height = static_cast<int16_t>(height);
        sec.width = static_cast<int16_t>(width);
        y += height;
    }
    w.content_rows = static_cast<int16_t>(std::min(y, int{INT16_MAX}));
}

// Client rows are the height less the title's extra lines, the button rows plus one separating
// row, and the two frame lines. Example: height 12, no extra title line and one button row give 12
// - 0 - 2 - 2 = 8 client rows, starting just below the top frame line.
void window_derive(WindowRec& w) {
    int buttons = w.button_rows > 0 ? w.button_rows + 1 : 0;
    w.client_rows = static_cast<int16_t>(w.height - w.title_extra_lines - buttons - 2);
    w.first_client_row = static_cast<int16_t>(w.top + w.title_extra_lines + 1);
    w.last_client_row = static_cast<int16_t>(w.first_client_row + w.client_rows - 1);
    w.right_inner_column = static_cast<int16_t>(w.left + w.width - 2);
}

FormStatus size_window(WindowRec& w, int16_t screen_rows) {
    if (w.kind == WIN_SCREEN) {
        window_derive(w);
        return FormStatus::OK;
    }
    int need = 0;
    // need counts inner columns. The buttons add to it only when they all fit one row at the
    // starting width.
    if (w.title != nullptr) need = line_width(w.title) + 2;
    if (w.button_list != nullptr) {
        ButtonRowSize row = button_row_layout(w.button_list, static_cast<int16_t>(w.width - BORDER));
        if (row.fits && row.rows == 1 && row.last_width > need) need = row.last_width;
    }
    if (w.section_count == 0) {
        need = w.width - BORDER;
    } else {
        for (int16_t s = 0; s < w.section_count; ++s) need = std::max<int>(need, w.sections[s].width);
        // Every button must fit a row of its own: a row narrower than a label
        // could never place it.
        for (const ButtonDesc* b = w.button_list; b != nullptr; b = b->next)
            need = std::max<int>(need, label_length(b) + BUTTON_EXTRA);
    }
    // The width shrinks to need + 4 (not below MIN_WIDTH) or grows to it, and only then is it
    // checked against MAX_WIDTH.
    if (need + BORDER < w.width) w.width = static_cast<int16_t>(std::max(need + BORDER, int{MIN_WIDTH}));
    else if (need + BORDER > w.width) w.width = static_cast<int16_t>(std::min(need + BORDER, int{INT16_MAX}));
    if (w.width > MAX_WIDTH) return FormStatus::TOO_WIDE;
    if (w.left + w.width > MAX_WIDTH) w.left = static_cast<int16_t>(LEFT_LIMIT - w.width);

    // The buttons are laid out again at the final width, which decides the button rows the derived
    // rows depend on.
    ButtonRowSize row = button_row_layout(w.button_list, static_cast<int16_t>(w.width - BORDER));
    if (!row.fits) return FormStatus::NO_MEMORY;
    w.button_rows = row.rows;
    window_derive(w);
    // Client rows beyond the content are cut from the height, so no blank rows are left under the
    // content.
    if (w.section_count > 0 && w.client_rows > w.content_rows)
        w.height = static_cast<int16_t>(w.height - (w.client_rows - w.content_rows));
    // The box moves up until its bottom leaves the last two screen rows free; the rows are derived
    // again because height and top may have changed.
    if (w.top + w.height > screen_rows - 2) w.top = static_cast<int16_t>(screen_rows - w.height - 2);
    window_derive(w);
    return FormStatus::OK;
}
