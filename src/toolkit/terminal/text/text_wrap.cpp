// Word wrapping of texts at a column width.
#include "toolkit/terminal/text/text_wrap.h"

#include <algorithm>
#include <cstring>

#include "toolkit/terminal/text/text_chars.h"

namespace {

// One wrapped line: where its shown characters end, where the caller's text
// pointer is left, and what wrap_measure reports for it.
struct WrappedLine {
    const char* end;    // one past the last character shown
    const char* brk;    // the break character
    int measure;        // columns when it ended at a line feed or NUL, else width
};

WrappedLine scan_line(const char* start, int16_t width_arg) {
    // Below one column no character would ever fit and the callers' loops would
    // stand still on a word.
    const int width = std::max<int>(width_arg, 1);
    const char* p = start;
    const char* brk = start;
    int column = 0;
    while (column <= width) {
        const char c = *p;
        if (text_is_blank(c)) brk = p;
        if (text_is_line_end(c)) return {p, p, column};
        column = text_next_column(column, c);
        ++p;
    }
    // A blank at the very first position is no break point: breaking there
    // would give an empty line and no progress on the word after it.
    if (brk != start) return {brk, brk, width};
    // One long word: cut it before the character that went past the width.
    // That character is never a blank, except a TAB at the very start that is
    // wider than the whole line, which then makes an empty line of its own.
    const char* cut = p - 1;
    return {cut, cut, width};
}

}  // namespace

int16_t wrap_measure(const char** text, int16_t width) {
    const WrappedLine line = scan_line(*text, width);
    *text = line.brk;
    return text_count16(line.measure);
}

int16_t wrap_copy(const char** text, int16_t width, char* buffer) {
    const WrappedLine line = scan_line(*text, width);
    int column = 0;
    for (const char* p = *text; p < line.end; ++p) {
        const int next = text_next_column(column, *p);
        if (*p == TEXT_TAB) {
            std::fill(buffer + column, buffer + next, TEXT_SPACE);
        } else {
            buffer[column] = *p;
        }
        column = next;
    }
    buffer[column] = TEXT_END;
    *text = line.brk;
    return text_count16(column);
}

const char* wrap_skip_break(const char* brk) {
    return text_is_blank(*brk) || *brk == TEXT_LINE_FEED ? brk + 1 : brk;
}

const char* skip_wrapped_lines(const char* text, int16_t n, int16_t width) {
    const char* p = text;
    for (int16_t i = 0; i < n; ++i) {
        wrap_measure(&p, width);
        if (*p == TEXT_END) break;
        p = wrap_skip_break(p);
    }
    return p;
}

void wrap_extent(const char* text, int16_t* lines, int16_t* widest, int16_t width) {
    int count = 0;
    int most = 0;
    if (text != nullptr && *text != TEXT_END) {
        const char* p = text;
        for (;;) {
            ++count;
            most = std::max<int>(most, wrap_measure(&p, width));
            if (*p == TEXT_END) break;
            p = wrap_skip_break(p);
        }
    }
    *lines = text_count16(count);
    *widest = text_count16(most);
}

void wrap_in_place(char* text, int16_t width, int16_t size) {
    int length = static_cast<int>(std::strlen(text));
    char* p = text;
    for (;;) {
        const char* brk_const = p;
        wrap_measure(&brk_const, width);
        char* brk = text + (brk_const - text);
        if (*brk == TEXT_END) return;
        if (text_is_blank(*brk) || *brk == TEXT_LINE_FEED) {
            *brk = TEXT_LINE_FEED;
            p = brk + 1;
            continue;
        }
        // A word cut in two: the line feed needs one more byte. Without room
        // the word stays whole rather than lose a character; whoever draws the
        // text wraps it again anyway.
        if (length + 1 >= size) {
            p = brk;
            continue;
        }
        std::memmove(brk + 1, brk, static_cast<size_t>(length - (brk - text)) + 1);
        ++length;
        *brk = TEXT_LINE_FEED;
        p = brk + 1;
    }
}
