#pragma once
// The window kinds' starting places, sizes, frames and colours, and the dialog
// cascade: where the next WIN_DIALOG opens.
#include <cstdint>

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/window_rec.h"

// A kind's row of the kind table, for a 25-row screen (form_create adds the
// rows beyond 25 to the height, and to the top where top_follows_rows).
struct WindowKindRow {
    int16_t kind;
    int16_t top;
    int16_t left;
    int16_t height;
    int16_t width;
    int16_t frame_style;
    int16_t scheme;
    bool top_follows_rows;   // the box starts low and is moved up to the bottom
};

// The row of a kind; null for a number that is no WindowKind.
const WindowKindRow* window_kind_row(int16_t kind);

// Where the next WIN_DIALOG opens: the cascade place of the current depth.
CascadePlace cascade_place();
// Records a dialog that has been created at its final place: the depth goes up
// by one and the next dialog opens 2 rows lower and 3 columns further right.
void cascade_push(const WindowRec& w);
// A dialog went away: the depth goes down by one.
void cascade_pop();

// Dialogs at odd depth take this scheme instead of their kind's.
constexpr int16_t ODD_DIALOG_SCHEME = 7;
