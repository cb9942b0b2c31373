#pragma once
// Measuring texts for layout: the width of a first line on screen, and the
// line count and widest line of a whole text.
#include <cstdint>

// Columns of the first line with TABs expanded to the next multiple of 8; every
// other byte, a tilde too, takes one column. `text` must not be null.
int16_t line_width(const char* text);

// Number of lines of the text (a final line feed does not start another line;
// an empty text is one empty line) and, in *widest, the most characters on one
// line, tildes not counted and a TAB counted as one. A null text gives 0 lines
// and leaves *widest as it was.
int16_t text_extent(const char* text, int16_t* widest);
