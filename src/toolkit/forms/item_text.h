#pragma once
// Text entry items (ITEM_TEXT, ITEM_CHARSET, ITEM_KEYNAME): the one-line editor
// over the caller's character buffer. The state change of one key is apart
// from the painting, so the editing rules are tested without a screen.
#include <cstdint>

#include "toolkit/forms/form_desc.h"
#include "toolkit/forms/item_common.h"
#include "toolkit/forms/window_rec.h"
#include "toolkit/terminal/input/events.h"

// One activation of a text item. The horizontal offset stays in the ItemRec,
// so a re-entered field shows the same part of its text.
struct TextEditor {
    int16_t row;
    int16_t first_column;
    int16_t last_column;     // first column + value width - 1
    int16_t cursor_column;   // first column .. last column + 1
    int16_t position;        // index into the buffer of the character under the cursor
    bool redraw;             // the visible text must be drawn again
    int16_t echo_column;     // >= 0: only this cell changed (a typed character)
    char echo_char;          // what that cell shows
    bool screen_window;      // the form is a WIN_SCREEN window (Alt alone leaves it)
};

// The text in the buffer as the editor may use it: a buffer whose text has no
// NUL within max length + 1 bytes is cut to max length (the NUL written at that
// index), a negative max length counts as 0, and the horizontal offset is kept
// within 0 .. text length. Returns the text length.
int16_t text_make_safe(ItemRec& rec, ItemDesc& desc);

// What one key does to the buffer and the editor. Draws nothing.
EditStep text_apply_key(TextEditor& ed, ItemRec& rec, ItemDesc& desc, uint16_t key);

// The text entry handler of the item table (types 0, 1, 2).
void run_text_item(int16_t window, RunResult* result);
