#pragma once
// The bytes that carry meaning inside a toolkit text (a zero-terminated byte
// string of code page 437 characters), and the small rules every text function
// shares: what a blank is, where a TAB stop falls, and how counts that can grow
// past the 16-bit range are reported.
#include <cstdint>

constexpr char TEXT_END = '\0';
constexpr char TEXT_LINE_FEED = '\n';
constexpr char TEXT_TAB = '\t';
constexpr char TEXT_SPACE = ' ';
// A tilde marks the character after it as the hot key of a label.
constexpr char TEXT_HOTKEY_MARK = '~';

// Tab stops fall every 8 columns.
constexpr int TEXT_TAB_STOP = 8;

// Line breaking happens at blanks: a space or a TAB.
constexpr bool text_is_blank(char c) { return c == TEXT_SPACE || c == TEXT_TAB; }

// A line ends at a line feed or at the end of the text.
constexpr bool text_is_line_end(char c) { return c == TEXT_LINE_FEED || c == TEXT_END; }

// The column reached after a character drawn at `column`: a TAB moves to the
// next multiple of 8, every other byte takes one column.
constexpr int text_next_column(int column, char c) {
    return c == TEXT_TAB ? column + TEXT_TAB_STOP - column % TEXT_TAB_STOP : column + 1;
}

// Columns and counts are signed 16-bit. Texts longer than that are measured in
// int and reported as 32767 rather than wrapping to a negative size.
constexpr int16_t text_count16(int count) {
    return static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
}
