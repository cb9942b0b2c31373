// Frames, boxes and shadows, separators, scroll bars, wrapped and hot-key text, titles.
#include "toolkit/forms/paint_box.h"

#include <algorithm>

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/frame_chars.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/text/text_chars.h"
#include "toolkit/terminal/text/text_measure.h"
#include "toolkit/terminal/text/text_wrap.h"

namespace {

constexpr int16_t SHADOW_COLUMNS = 2;
constexpr int16_t SHADOW_COLUMNS_TALL_SCREEN = 1;   // above 25 rows
// The most lines below the title's first line that draw_title passes to draw_text_lines.
constexpr int16_t TITLE_MAX_EXTRA_LINES = 10;
// Widest line a painter copies; no screen row is wider.
constexpr int16_t LINE_BUFFER = 255;

void put_char(uint8_t c, int row, int column, int attribute) {
    char text = static_cast<char>(c);
    // Single cells also go through clipping, so frame corners that lie off the screen are dropped.
    clip_put_text(&text, 1, row, column, attribute);
}

void fill_char(uint8_t c, int count, int row, int column, int attribute) {
    clip_fill(c, attribute, count, row, column);
}

}  // namespace

void draw_frame(const uint8_t* ch, int16_t y, int16_t x, int16_t h, int16_t w, uint8_t attribute,
                int16_t skip, int16_t rows) {
    // Nothing is drawn when the skipped rows reach past the box or no rows are asked for.
    if (skip >= h || rows <= 0) return;
    // The bottom line is drawn only when it falls within the rows drawn. Example: h 10, skip 3:
    // rows 7 includes it, rows 6 does not.
    bool bottom = h - skip <= rows;
    int row = y, n = rows;
    if (skip == 0) {
        put_char(ch[FRAME_TOP_LEFT], row, x, attribute);
        fill_char(ch[FRAME_HORIZONTAL], w - 2, row, x + 1, attribute);
        put_char(ch[FRAME_TOP_RIGHT], row, x + w - 1, attribute);
        row++;
        n--;
    }
    // k is the number of side-line rows. Example: h 5, skip 0, rows 5: top drawn, n 4, bottom
    // needed, so k 3 and the bottom lands on row y + 4.
    int k = bottom ? n - 1 : n;
    if (k > 0) {
        // The middle rows get the attribute over the full width, but only their two edge
        // characters are replaced; the interior text stays.
        clip_set_attr_rows(attribute, row, x, w, k);
        for (int r = 0; r < k; ++r) {
            put_char(ch[FRAME_VERTICAL], row + r, x, attribute);
            put_char(ch[FRAME_VERTICAL], row + r, x + w - 1, attribute);
        }
    }
    if (bottom && n > 0) {
        int last = row + std::max(k, 0);
        put_char(ch[FRAME_BOTTOM_LEFT], last, x, attribute);
        fill_char(ch[FRAME_HORIZONTAL], w - 2, last, x + 1, attribute);
        put_char(ch[FRAME_BOTTOM_RIGHT], last, x + w - 1, attribute);
    }
}

void draw_window_box(const uint8_t* ch, int16_t y, int16_t x, int16_t h, int16_t w,
                     uint8_t frame_attr, uint8_t fill_attr, bool shadow) {
    if (shadow) {
        int right = x + w;
        // The shadow gets only the columns between the box's right edge and the screen's edge, and
        // at most 1 on screens taller than 25 rows.
        int columns = std::min<int>(SHADOW_COLUMNS, SCREEN_COLUMNS - right);
        if (screen_rows() > 25) columns = std::min<int>(columns, SHADOW_COLUMNS_TALL_SCREEN);
        uint8_t shade = screen_config().shadow_attribute;
        // The right strip starts one row below the top and is h rows tall, so it reaches the row
        // under the box.
        if (right < SCREEN_COLUMNS && columns > 0) clip_set_attr_rows(shade, y + 1, right, columns, h);
        // The bottom strip runs from x + 2 for w + columns - 2 cells, ending in the same column as
        // the right strip.
        clip_set_attr(shade, w + std::max(columns, 0) - 2, y + h, x + 2);
    }
    draw_frame(ch, y, x, h, w, frame_attr, 0, h);
    clip_fill_rows(' ', y + 1, x + 1, w - 2, h - 2, fill_attr);
}

void draw_separator(const uint8_t* ch, int16_t row, int16_t column, int16_t count, uint8_t attribute) {
    fill_char(ch[FRAME_DIVIDER], count, row, column, attribute);
}

int16_t scroll_thumb_cell(int16_t p, int16_t t, int16_t length) {
    int span = t - length;
    int m = 0;
    // The track has length - 2 cells between the arrows, numbered 0 .. length - 3. Example: p 5, t
    // 30, length 12: span 18, m = ceil(50 / 18) = 3. When everything fits (span <= 0) or p is 0,
    // the thumb sits on cell 0.
    if (span > 0 && p > 0) m = (p * (length - 2) + span - 1) / span;   // rounded up
    if (m >= length - 2) m = length - 3;
    // The last track cell is kept for the very end: until p + length reaches t, the thumb stops
    // one cell short.
    if (m == length - 3 && p + length < t) m = length - 4;   // the last cell only at the end
    if (length == 3) m = 0;
    return static_cast<int16_t>(m);
}

void draw_scroll_bar(int16_t window, int16_t row, int16_t column, int16_t length, int16_t skip,
                     int16_t rows, ScrollBarKind kind, int16_t item) {
    const WindowRec* w = form_window(window);
    int16_t p = 0, t = 0;
    // A kind with no matching source, or a missing window or list, leaves p and t at 0, so the
    // thumb is drawn on cell 0.
    if (kind == SCROLL_FORM && w != nullptr) {
        p = w->scroll_top;
        t = w->content_rows;
    } else if (kind == SCROLL_HELP) {
        p = g_forms.help.first_line;
        t = g_forms.help.line_count;
    } else if (kind == SCROLL_LIST && w != nullptr && item >= 0 && item < w->item_count) {
        p = w->items[item].first_entry;
        t = w->items[item].entry_count;
    }
    if (length < 2) return;
    int16_t m = scroll_thumb_cell(p, t, length);
    int y = row, n = rows;
    // `skip` counts bar cells: cell 0 is the up arrow and track cell i is bar cell i + 1, hence
    // the i < skip - 1 test below.
    if (skip == 0 && n > 0) {
        put_char(SCROLL_UP_ARROW, y++, column, SCROLL_ATTR);
        n--;
    }
    for (int i = 0; i <= length - 3 && n > 0; ++i) {
        if (i < skip - 1) continue;
        put_char(i == m ? SCROLL_THUMB : SCROLL_TRACK, y++, column, SCROLL_ATTR);
        n--;
    }
    // The down arrow is drawn only when rows remain after the track.
    if (n > 0) put_char(SCROLL_DOWN_ARROW, y, column, SCROLL_ATTR);
}

int16_t draw_text_lines(int16_t column, int16_t row, int16_t offset, const char* text,
                        int16_t most, uint8_t attribute, int16_t width, int16_t skip) {
    // A negative width becomes 1, and the cap keeps every copy within the stack buffer.
    if (width < 0) width = 1;
    width = std::min(width, LINE_BUFFER);
    // -1 matches the "lines written - 1" result for no lines.
    if (text == nullptr) return -1;
    char buffer[LINE_BUFFER + 2];
    const char* p = text;
    int written = 0;
    while (written < most) {
        // The skip drops leading characters of each wrapped line but never crosses a line end.
        for (int g = 0; g < skip && !text_is_line_end(*p); ++g) p++;
        int16_t count = wrap_copy(&p, width, buffer);
        clip_put_text(buffer, count, row + written, column + offset, attribute);
        written++;
        if (*p == TEXT_END) break;
        p = wrap_skip_break(p);
    }
    // One line written returns 0.
    return static_cast<int16_t>(written - 1);
}

void draw_hotkey_text(const char* text, int16_t row, int16_t column, uint8_t attribute,
                      uint8_t hotkey_attribute, int16_t width) {
    if (width <= 0) return;
    int16_t cells = std::min<int16_t>(width, LINE_BUFFER);
    char buffer[LINE_BUFFER + 1];
    int n = 0;
    int hot = -1;
    // A null text gives a row of blanks.
    for (const char* p = text; p != nullptr && !text_is_line_end(*p) && n < cells; ++p) {
        if (*p == TEXT_HOTKEY_MARK) {
            // The mark takes no cell; hot is the index the next character will get, a later mark
            // replaces an earlier one, and a mark at the line end sets nothing.
            if (!text_is_line_end(p[1])) hot = n;
            continue;
        }
        buffer[n++] = *p;
    }
    for (int i = n; i < cells; ++i) buffer[i] = ' ';
    clip_put_text(buffer, cells, row, column, attribute);
    if (hot >= 0 && hot < cells)
        clip_set_attr((hotkey_attribute & 0x8F) | (attribute & 0x70), 1, row, column + hot);
}

void draw_title(int16_t window) {
    const WindowRec* w = form_window(window);
    if (w == nullptr || w->title == nullptr) return;
    // The title length is capped at width - 3, so the blank on each side still fits inside the
    // frame.
    int len = std::min<int>(line_width(w->title), w->width - 3);
    // Example: width 40, title 10: x 15, with blanks from column 14 through 25.
    int x = (w->width - len) / 2;
    const uint8_t* ch = w->frame_characters;
    // A WIN_SCREEN window's whole top line is in the status colour; other windows redraw only the
    // part between the frame corners.
    if (w->kind == WIN_SCREEN) {
        fill_char(ch[FRAME_HORIZONTAL], w->width, w->top, w->left, screen_config().status_attribute);
    } else {
        fill_char(ch[FRAME_HORIZONTAL], w->width - 2, w->top, w->left + 1, w->colours[ROLE_FRAME]);
    }
    fill_char(' ', len + 2, w->top, w->left + x - 1, w->colours[ROLE_TITLE]);
    int shown = 0;
    while (shown < len && !text_is_line_end(w->title[shown])) shown++;
    clip_put_text(w->title, shown, w->top, w->left + x, w->colours[ROLE_TITLE]);
    // Further lines are drawn only when the first line ends in a line feed followed by more text.
    // They start on the row under the top at column left + 1 and are wrapped at width - 4.
    const char* more = w->title;
    while (!text_is_line_end(*more)) more++;
    if (*more == TEXT_LINE_FEED && more[1] != TEXT_END)
        draw_text_lines(static_cast<int16_t>(w->left + 1), static_cast<int16_t>(w->top + 1), 0,
                        more + 1, TITLE_MAX_EXTRA_LINES, w->colours[ROLE_WINDOW],
                        static_cast<int16_t>(w->width - 4), 0);
}
