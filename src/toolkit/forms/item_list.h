#pragma once
// List boxes (ITEM_LIST, ITEM_CHECKLIST, ITEM_RADIOLIST): a focus bar moved
// over the entries by keys and mouse, vertical and horizontal scrolling, one
// selection that follows the bar (lists and radio lists) or marks flipped one
// by one (check lists), hot-key letters, and the edges that end a list with
// codes 25, 26 and 27 under flag 8000h. What a key or a mouse event does to
// the list is apart from the painting, so the list's rules are tested without
// a screen.
#include <cstdint>

#include "toolkit/forms/item_common.h"
#include "toolkit/forms/window_rec.h"
#include "toolkit/terminal/input/events.h"

// Where the list's lines are while its handler runs.
struct ListGeometry {
    int16_t top;                 // first line inside the frame
    int16_t left;                // first column inside the frame
    int16_t lines;               // value height - 2
    int16_t inner_width;         // value width - 2
    int16_t mark_width;          // 1 for ITEM_LIST, 3 for the others
    int16_t text_width;          // inner width - mark width - 1
    int16_t scroll_bar_column;   // the right frame column when the entries do not fit, else -1
};

ListGeometry list_geometry(const WindowRec& w, int16_t item);

// The sign in front of one line, to be drawn again.
struct ListSign {
    int16_t row;
    bool marked;
};
// A step changes at most two signs; an activation one more before it is painted.
constexpr int LIST_SIGNS_MAX = 4;

// One activation of a list item. The bar row is the list's own; the window's
// focus mark follows it when the list is painted.
struct ListState {
    ItemContext ctx;
    ListGeometry g;
    RunResult* result;       // gets the end code or key of a step that leaves
    bool single;             // lists and radio lists: the selection follows the bar
    int16_t bar;             // the row of the bar
    const char* off_mark;    // the signs of unmarked and marked lines
    const char* on_mark;

    // What the steps since the last painting left to draw.
    bool redraw;             // every line, the bar and the scroll bar
    bool bar_off;            // the bar leaves the row the focus mark names
    bool bar_on;             // the bar is drawn on its row
    int16_t sign_count;
    ListSign signs[LIST_SIGNS_MAX];   // drawn in this order

    int16_t count() const { return ctx.rec->entry_count; }
    int16_t& first() const { return ctx.rec->first_entry; }
    int16_t bar_index() const { return static_cast<int16_t>(first() + bar - g.top); }
    int16_t& selected() const { return *static_cast<int16_t*>(ctx.desc->value); }
    uint8_t* marks() const { return static_cast<uint8_t*>(ctx.desc->value); }
    bool row_shown(int row) const { return row >= g.top && row < g.top + g.lines; }
};

enum class ListStep : uint8_t {
    STAY,          // go on with the next event
    LEAVE,         // return with the event (code or key as the step left them)
    HELP_KEY,      // F1: the help window, then go on
    HELP_CLICK,    // a release on "F1=Help": the same without the beep
    HELP_SCROLL,   // an arrow or the track of the help window's scroll bar
};

// Starts an activation of the window's current list item: the selection and
// first entry brought into range, the focus mark taken and the bar kept inside
// the lines. Draws nothing. False when there is no list to operate (no item,
// no value, no lines).
bool list_begin(int16_t window, ListState& l, RunResult* result);

// What one key, or one classified mouse event, does to the bar, the first
// entry, the selection or marks, the changed marks and the end code. Draws
// nothing; records what the painting has to draw.
ListStep list_apply_key(ListState& l, uint16_t key);
ListStep list_apply_mouse(ListState& l, int16_t hit_code);

// The list handler of the item table (types 11, 12, 13).
void run_list_item(int16_t window, RunResult* result);
