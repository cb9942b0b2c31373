#pragma once
// Picking one line, or a part of one line, out of a multi-line text. Lines are
// numbered from 0 and separated by line feeds; a text that ends with a line feed
// has an empty line after it here.
#include <cstdint>

// Pointer to the first character of line n; null when the text has fewer than
// n + 1 lines. A negative n gives the first line. `text` must not be null.
const char* text_line(const char* text, int16_t n);

// The part of line `line` that starts `skip` visible characters in, where a
// tilde and the hot-key letter after it count as one. Sets *segment to its start
// and returns its length in bytes, tildes included, at most `max` and never past
// the end of the line. When the line does not exist, is empty, or ends at or
// before that point (or max < 1), returns 0 and sets *segment to null.
int16_t line_segment(const char* text, int16_t line, int16_t skip, const char** segment,
                     int16_t max);

// Like line_segment, but a tilde is an ordinary character and a skip of 0 or
// less skips nothing. Copies the characters (at most `max`) into `buffer` and
// puts a NUL after them; returns their number. When the line does not exist or
// ends before that point, `buffer` gets an empty text and the result is 0.
// `buffer` must hold max + 1 bytes (1 byte when max < 1).
int16_t copy_line_segment(const char* text, int16_t line, int16_t skip, char* buffer,
                          int16_t max);
