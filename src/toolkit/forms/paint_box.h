#pragma once
// Drawing the parts every form is made of: frames, window boxes with their
// shadow, separator lines, vertical scroll bars, word-wrapped text, text with a
// hot-key letter, and the window title. Painters read records and write cells;
// they never read events or change navigation state.
#include <cstdint>

// Kinds of scroll bar: whose position and total it shows.
enum ScrollBarKind : int16_t {
    SCROLL_FORM = 0,   // the form's scroll top over its content rows
    SCROLL_HELP = 1,   // the help window's first line over its line count
    SCROLL_LIST = 2,   // a list's first entry over its entry count
};

// Scroll-bar characters, all drawn in bright white on black.
constexpr uint8_t SCROLL_UP_ARROW = 0x18;
constexpr uint8_t SCROLL_DOWN_ARROW = 0x19;
constexpr uint8_t SCROLL_TRACK = 0xB2;
constexpr uint8_t SCROLL_THUMB = 0xB0;
constexpr uint8_t SCROLL_ATTR = 0x0F;

// The part of a box (frame characters ch, top y, left x, height h, width w)
// that lies in `rows` rows from the box's row `skip`: frame lines and the
// attribute of the rows between them (their characters kept).
void draw_frame(const uint8_t* ch, int16_t y, int16_t x, int16_t h, int16_t w, uint8_t attribute,
                int16_t skip, int16_t rows);

// Shadow (when `shadow`), frame in frame_attr, blank interior in fill_attr. The
// shadow changes only attributes: 2 columns right of the box (1 above 25
// rows), cut at the screen's right edge, and one row below it.
void draw_window_box(const uint8_t* ch, int16_t y, int16_t x, int16_t h, int16_t w,
                     uint8_t frame_attr, uint8_t fill_attr, bool shadow);

// count thin line characters from (row, column).
void draw_separator(const uint8_t* ch, int16_t row, int16_t column, int16_t count, uint8_t attribute);

// The thumb's track cell for position p of total t in a bar of `length` cells.
int16_t scroll_thumb_cell(int16_t p, int16_t t, int16_t length);

// A vertical scroll bar at (row, column), `length` cells, drawn from its cell
// `skip` on for `rows` rows. item names the list for SCROLL_LIST.
void draw_scroll_bar(int16_t window, int16_t row, int16_t column, int16_t length, int16_t skip,
                     int16_t rows, ScrollBarKind kind, int16_t item);

// The text's lines wrapped at `width`, at most `most` of them, each written at
// (row, column + offset) after skipping up to `skip` characters of it; the rest
// of each row is left as it is. Returns the lines written - 1.
int16_t draw_text_lines(int16_t column, int16_t row, int16_t offset, const char* text,
                        int16_t most, uint8_t attribute, int16_t width, int16_t skip);

// The text's first line without its "~" marks, cut or padded with blanks to
// `width` columns, in `attribute`; the letter after the last "~" gets the
// hot-key colour's foreground and blink bits on the text's background.
void draw_hotkey_text(const char* text, int16_t row, int16_t column, uint8_t attribute,
                      uint8_t hotkey_attribute, int16_t width);

// The window's title centred on its top line; further title lines below it.
void draw_title(int16_t window);
