#pragma once
// The run-time records of a form: what form_create builds from the caller's
// descriptors and every later operation reads. One WindowRec per window, with
// one SectionRec, ItemRec and ButtonRec per descriptor, in list order (the items
// of all sections in one array, section by section). All of it is allocated
// through mem_alloc and freed by form_destroy.
#include <cstdint>

#include "toolkit/forms/form_desc.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/screen_cell.h"

struct SectionRec {
    int16_t top_row;              // first content row of the section
    int16_t text_lines;           // wrapped lines of its text
    int16_t text_width;           // widest wrapped line of its text
    int16_t height;               // rows down to its lowest label or value
    int16_t width;
    int16_t first_item;           // index of its first ItemRec
    uint8_t text_attribute;       // role 3
    uint8_t current_text_attribute;   // role 6
    SectionDesc* descriptor;
};

struct ItemRec {
    int16_t value_row;            // row of the value area in the form content (sections stacked)
    int16_t value_column;         // column of the value area inside the window (0: first inside the frame)
    int16_t label_column;
    int16_t value_column_offset;
    int16_t label_row;            // row of the label inside its section
    int16_t value_row_offset;
    int16_t label_lines;
    int16_t label_width;
    int16_t value_height;
    int16_t value_width;
    int16_t first_entry;          // lists: entry on the first list line
    int16_t horizontal_offset;    // text items and lists: characters hidden at the left
    int16_t longest_entry;        // lists and option rows: widest data line, "~" not counted
    int16_t entry_count;          // lists and option rows: data lines
    ItemDesc* descriptor;
    uint8_t value_attribute;          // role 5: value outside the current section
    uint8_t current_value_attribute;  // role 8: value inside the current section
    uint8_t focus_attribute;          // role 9: the focus bar and the text being edited
    uint8_t label_attribute;          // role 4
    uint8_t current_label_attribute;  // role 7
    int16_t section;              // index of the item's section
    int16_t changed;              // -1 once the user changed the value in this activation
};

// Filled by the button-row layout.
struct ButtonRec {
    int16_t row;
    int16_t column;
    int16_t width;                // label width + 2 for the signs; 0 without a label
    uint8_t attribute;            // role 5
    ButtonDesc* descriptor;
};

// Where the focus bar of the current item is, and what lies under it.
constexpr int FOCUS_SAVED_CELLS = 80;
struct FocusMark {
    int16_t row;
    int16_t column;
    int16_t rows;
    int16_t width;
    int16_t attribute;            // what focus_remove puts back on the cells
    ItemDesc* item;               // the item the bar belongs to; null: none activated since form_show
    ScreenCell saved_cells[FOCUS_SAVED_CELLS];   // one row under a list's bar (keeps hot-key colours)
};

// One hot-key table entry: a button's key and its end code.
struct HotKey {
    uint16_t key;
    int16_t code;
};

struct WindowRec {
    int16_t kind;                 // WindowKind
    const char* title;            // may hold several "\n"-separated lines, or null
    int16_t options;              // FORM_OPT_* bits
    int16_t top;                  // screen row of the top frame line
    int16_t left;                 // screen column of the left frame line
    int16_t right_inner_column;   // left + width - 2: the scroll-bar column
    ScreenCell* saved_background; // under the window and its shadow; null until shown
    int16_t title_extra_lines;    // title lines - 1
    int16_t client_rows;
    int16_t button_rows;          // 0: no labelled button
    int16_t height;               // framed window, shadow not included
    int16_t width;
    int16_t content_rows;         // all sections together
    int16_t pages;                // content rows / client rows, rounded up
    int16_t first_client_row;
    int16_t last_client_row;
    int16_t scroll_top;           // first content row shown
    int16_t state;                // WindowState
    int16_t section_count;
    int16_t item_count;
    int16_t button_count;
    SectionRec* sections;
    ItemRec* items;
    ButtonRec* buttons;
    int16_t hotkey_count;
    HotKey hotkeys[FORM_HOTKEYS];
    int16_t current_section;
    int16_t current_item;
    int16_t current_button;
    SectionDesc* section_list;    // the caller's first descriptors
    ButtonDesc* button_list;
    int16_t frame_style;
    const uint8_t* frame_characters;
    uint8_t colours[SCHEME_ROLES];   // copy of the window's colour scheme
    int16_t time_item;            // last ITEM_TIME item, -1 if none
    FocusMark focus;
};
