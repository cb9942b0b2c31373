#pragma once
// Word wrapping: breaking the lines of a text so that each fits a width.
//
// A wrapped line ends at a line feed, at the end of the text, or at the last
// blank (space or TAB) met while the line still fitted; a blank standing right
// after a full line of `width` columns is a valid break. A line without such a
// blank (one long word) is cut inside the word after the last character that
// fits. TABs move to the next multiple of 8 columns; every other byte, a tilde
// too, takes one column. A width below 1 counts as 1.
//
// The wrap functions leave the text pointer on the break character: the line
// feed, the blank, the NUL at the end of the text, or, for a word cut in two,
// the first character of the rest of the word. Stepping to the next line means
// stepping over a line feed or blank but not over a cut word's character:
// wrap_skip_break does exactly that, so that every character is shown once.
#include <cstdint>

// Columns of the next wrapped line starting at *text when it ends at a line feed
// or at the end of the text; `width` when it had to be broken. Moves *text to
// the break character.
int16_t wrap_measure(const char** text, int16_t width);

// The same line as wrap_measure, copied into `buffer` with each TAB turned into
// blanks up to the next multiple of 8 and a NUL after it; a TAB whose blanks
// would pass the width ends the line before the TAB, and the blank a line broke
// at is not copied. Returns the number of columns copied (at most width) and
// moves *text as wrap_measure does. `buffer` must hold width + 1 bytes (2 bytes
// for a width below 1).
int16_t wrap_copy(const char** text, int16_t width, char* buffer);

// The start of the wrapped line after the one whose break character is at
// `brk`: one past a line feed or blank, `brk` itself for a word cut in two or
// for the end of the text.
const char* wrap_skip_break(const char* brk);

// Pointer to the start of wrapped line n (from 0) of the text; stops early at
// the end of the text.
const char* skip_wrapped_lines(const char* text, int16_t n, int16_t width);

// Number of wrapped lines of the whole text in *lines and the largest
// wrap_measure result among them in *widest (so `width` as soon as one line had
// to be broken). Both 0 for a null or empty text. A text that ends with a line
// feed has an empty last wrapped line.
void wrap_extent(const char* text, int16_t* lines, int16_t* widest, int16_t width);

// Rewrites the text in its buffer of `size` bytes so that every line fits the
// width: a blank or line feed that ends a wrapped line becomes a line feed; a
// word cut in two gets a line feed inserted before the rest of the word, the
// rest of the text moving one byte to the right. When the buffer has no room
// for one more byte the word is left whole (its line stays longer than the
// width) and no character is lost; later breaks are still made. The text stays
// zero-terminated within `size` bytes.
void wrap_in_place(char* text, int16_t width, int16_t size);
