#pragma once
// Measuring and placing a form: the rows the button row needs at a width, the
// positions of sections and items in the form's content, and the window's
// final size and place. Pure: nothing here touches the screen.
#include <cstdint>

#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/window_rec.h"

struct ButtonRowSize {
    int16_t rows;         // 0 when no button has a label
    int16_t last_width;   // columns used on the last row
    bool fits;            // false: a label (plus its 4 columns) is wider than the row
};

// Lays the labelled buttons out in rows of `width` columns, each label taking
// its length + 4 columns; a button that does not fit starts the next row.
ButtonRowSize button_row_layout(const ButtonDesc* buttons, int16_t width);

// Lines of a title: the line feeds not at its very end, + 1; 0 for null.
int16_t title_line_count(const char* title);

// Places sections and items in the form content (from the records that
// item_setup and section_setup filled) and sets the content rows.
void layout_sections(WindowRec& w);

// Sizes and places the window for a screen of `screen_rows` rows: width from
// the title, buttons and sections (at least 20, at most 76), left clamp,
// button rows, height shrunk to the content, moved up to keep the shadow above
// the bottom row, and the derived rows. OK, TOO_WIDE, or NO_MEMORY when the
// button row cannot be laid out or no client row is left.
FormStatus size_window(WindowRec& w, int16_t screen_rows);

// Client rows, first and last client row and right inner column from the
// window's place, size, title lines and button rows.
void window_derive(WindowRec& w);
