#pragma once
// What a screen hands to the forms: the descriptor records of a form (sections,
// items, push buttons, each kept in a doubly linked list), the window kinds,
// the item flags, and the limits the toolkit holds a form to.
//
// The descriptors belong to the caller. They must stay where they are while the
// form exists: the toolkit keeps pointers to them, reads labels, lists and help
// texts through them, and writes results back through the items' value pointers.
#include <cstdint>

#include "toolkit/terminal/values/value_item.h"   // ITEM_TEXT .. ITEM_CHECKROW

// The first argument of form_create.
enum WindowKind : int16_t {
    WIN_SCREEN = 0,    // the full-screen frame, no box; only one may exist
    WIN_DIALOG = 1,    // opens at the cascade place of the dialog depth
    WIN_ERROR = 4,     // red box near the bottom of the screen
    WIN_WARNING = 5,   // yellow box near the bottom of the screen
};

// Option bits of form_create.
constexpr int16_t FORM_OPT_SECTION_INTO_VIEW = 0x1;   // scroll a newly entered section into view
constexpr int16_t FORM_OPT_PINNED_HELP = 0x2;         // the help window stays open while the form runs

struct ItemDesc;

// One section of a form: a block of static text followed by the section's items.
// Sections are stacked top to bottom in list order.
struct SectionDesc {
    SectionDesc* next;   // null ends the list
    SectionDesc* prev;   // set by the caller, never read
    const char* text;    // "\n" ends a line; null: no text
    int16_t indent;      // columns the text is indented by; added to the section's width
    ItemDesc* items;     // first item of the section, or null
};

// One item of a section: a label and a value area whose behaviour the type sets.
struct ItemDesc {
    ItemDesc* next;
    ItemDesc* prev;
    int16_t type;                 // ITEM_TEXT .. ITEM_CHECKROW
    int16_t label_row;            // within the section, from its first text row; -1: first free row
    int16_t label_column;         // within the client area; negative counts as 0
    int16_t label_wrap;           // wrap width of the label; 0 or less: window's starting width - 4
    const char* label;            // may hold "\n"; may be null
    int16_t value_row_offset;     // from the label row; -1: directly below the label
    int16_t value_column_offset;  // from the label column; negative counts as 0
    int16_t display_width;        // text types: columns shown (0: the length, set at create);
                                  // list types: list width
    int16_t length;               // text and number types: most characters; lists: visible rows
    void* value;                  // text buffer, number, date, time, or 16-bit list index
    const char* data;             // list entries ("\n" separated), charset, template, text-box size
    uint32_t flags;               // ITEM_FLAG_* bits
    const char* help;             // help text, or null
};

// One push button of the form's button row.
struct ButtonDesc {
    ButtonDesc* next;
    ButtonDesc* prev;    // read by nothing; kept for the caller's list
    const char* label;   // "OK=Enter"; null or empty takes no room and cannot be chosen
    int16_t code;        // end code of the run when this button is chosen
    const char* help;
    int16_t reserved;    // 0
    uint16_t key;        // chooses the button from anywhere; KEY_ENTER marks the default button
};

// Item flag bits. Only the low 16 bits mean something to the toolkit.
constexpr uint32_t ITEM_FLAG_DISPLAY_MASK = 0x0003;      // value 2: password, shown as "X"
constexpr uint32_t ITEM_FLAG_PASSWORD = 0x0002;
constexpr uint32_t ITEM_FLAG_AUTO_ADVANCE = 0x0010;      // typing past the end acts as Tab
constexpr uint32_t ITEM_FLAG_END_ON_CHANGE = 0x0020;     // a change ends the run with 22
constexpr uint32_t ITEM_FLAG_END_ON_ENTER = 0x0040;      // Enter ends the run with 23
constexpr uint32_t ITEM_FLAG_END_ON_DOUBLE = 0x0080;     // a double click ends the run with 21
constexpr uint32_t ITEM_FLAG_READ_ONLY = 0x0100;
constexpr uint32_t ITEM_FLAG_NO_FOCUS = 0x0200;          // never focused, never hit by the mouse
constexpr uint32_t ITEM_FLAG_LIVE_CLOCK = 0x0400;        // time items: advances every second
constexpr uint32_t ITEM_FLAG_CHANGED = 0x0800;           // set by handlers; never cleared
constexpr uint32_t ITEM_FLAG_NO_FRAME = 0x1000;          // list boxes: no frame drawn
constexpr uint32_t ITEM_FLAG_END_ON_LEAVE = 0x2000;      // leaving the item ends the run with 24
constexpr uint32_t ITEM_FLAG_SINGLE_LINE = 0x4000;       // text items: one scrolled line even read-only
constexpr uint32_t ITEM_FLAG_LIST_EDGES = 0x8000;        // list boxes: edges end with 25, 26, 27

// A text item whose flags make it show its text word-wrapped over several rows.
constexpr bool item_text_wraps(uint32_t flags) {
    return (flags & (ITEM_FLAG_READ_ONLY | ITEM_FLAG_NO_FOCUS)) != 0 &&
           (flags & ITEM_FLAG_SINGLE_LINE) == 0;
}

// Window handles are the slot number plus 100.
constexpr int16_t FORM_FIRST_HANDLE = 100;
constexpr int16_t FORM_SLOTS = 50;
// Live windows at once: the window stack's capacity. A form_create that would
// push a 50th window is refused with -2, like an allocation that fails.
constexpr int16_t FORM_STACK_CAPACITY = 49;
// Buttons with a key per form: the hot-key table's capacity. A form with more
// is refused with -2 rather than losing keys.
constexpr int16_t FORM_HOTKEYS = 20;
