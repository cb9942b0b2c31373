// Fetching lines and line segments out of multi-line texts.
#include "toolkit/terminal/text/text_lines.h"

#include "toolkit/terminal/text/text_chars.h"

namespace {

const char* end_of_line(const char* p) {
    while (!text_is_line_end(*p)) ++p;
    return p;
}

}  // namespace

const char* text_line(const char* text, int16_t n) {
    const char* p = text;
    for (int16_t i = 0; i < n; ++i) {
        p = end_of_line(p);
        if (*p == TEXT_END) return nullptr;
        ++p;  // over the line feed; a final line feed leaves p on an empty line
    }
    return p;
}

int16_t line_segment(const char* text, int16_t line, int16_t skip, const char** segment,
                     int16_t max) {
    *segment = nullptr;
    const char* p = text_line(text, line);
    if (p == nullptr) return 0;
    for (int16_t i = 0; i < skip; ++i) {
        if (text_is_line_end(*p)) return 0;
        // The tilde and its letter are one visible character; a tilde that ends
        // the line stands alone.
        p += (*p == TEXT_HOTKEY_MARK && !text_is_line_end(p[1])) ? 2 : 1;
    }
    int16_t length = 0;
    while (length < max && !text_is_line_end(p[length])) ++length;
    if (length > 0) *segment = p;
    return length;
}

int16_t copy_line_segment(const char* text, int16_t line, int16_t skip, char* buffer,
                          int16_t max) {
    buffer[0] = TEXT_END;
    const char* p = text_line(text, line);
    if (p == nullptr) return 0;
    for (int16_t i = 0; i < skip; ++i) {
        if (text_is_line_end(*p)) return 0;
        ++p;
    }
    int16_t length = 0;
    while (length < max && !text_is_line_end(p[length])) {
        buffer[length] = p[length];
        ++length;
    }
    buffer[length] = TEXT_END;
    return length;
}
