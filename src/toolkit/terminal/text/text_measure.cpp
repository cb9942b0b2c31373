// Line widths and text extents.
#include "toolkit/terminal/text/text_measure.h"

#include <algorithm>

#include "toolkit/terminal/text/text_chars.h"

int16_t line_width(const char* text) {
    int column = 0;
    // Example: "a\tb" gives a = 1, the TAB jumps to 8, b = 9, so the width is 9.
    for (const char* p = text; !text_is_line_end(*p); ++p) column = text_next_column(column, *p);
    return text_count16(column);
}

int16_t text_extent(const char* text, int16_t* widest) {
    if (text == nullptr) return 0;
    int lines = 1;
    int most = 0;
    int count = 0;
    for (const char* p = text; *p != TEXT_END; ++p) {
        if (*p == TEXT_LINE_FEED) {
            // A line feed that ends the text adds no line: "ab\n" is 1 line, "ab\n\ncd" is 3.
            if (p[1] != TEXT_END) ++lines;
            most = std::max(most, count);
            count = 0;
        } else if (*p != TEXT_HOTKEY_MARK) {
            ++count;
        }
    }
    *widest = text_count16(std::max(most, count));
    return text_count16(lines);
}
