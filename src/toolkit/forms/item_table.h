#pragma once
// Item behaviour indexed by type: one row per item type says how the type is
// run (its handler), painted while not operated, measured for the layout and
// prepared from its descriptor. item_dispatch, form_create and the painters
// all read the same row, so a new type or handler is one row and one file.
#include <cstdint>

#include "toolkit/forms/form_desc.h"
#include "toolkit/forms/window_rec.h"
#include "toolkit/terminal/input/events.h"

// Runs the current item of the window until it meets an event it does not
// consume, which it leaves in the result (or an end code: 21, 25, 26, 27).
using ItemHandler = void (*)(int16_t window, RunResult* result);

// Draws the value area of item `item` of the window, rows from `skip` on, at
// screen row `row`, at most `rows` rows, in `attribute`.
using ValuePainter = void (*)(int16_t window, int16_t item, int16_t skip, int16_t row,
                              int16_t rows, uint8_t attribute);

// Rows and columns of a value area.
struct CellSize {
    int16_t height;
    int16_t width;
};

// The value size of an item for the layout. A text type's display width of 0
// becomes its length here, in the descriptor itself.
using ValueSizer = CellSize (*)(ItemDesc& desc);

// Whatever the type derives from its data when the item is set up (entry count
// and widest entry of a list, the selection kept in range and visible).
using ItemPreparer = void (*)(ItemRec& rec);

struct ItemOps {
    ItemHandler run;        // null: the item is drawn but dispatch returns at once
    ValuePainter paint;
    ValueSizer measure;
    ItemPreparer prepare;   // null: nothing to prepare
};

// Row t is item type t: 0-2 text entry, 3-7 numbers, 8-9 date and time,
// 10 the text box (drawn only), 11-13 list boxes, 14-15 option rows.
extern const ItemOps ITEM_OPS[ITEM_TYPE_COUNT];

// The row of a type; null for a type outside the table (drawn as nothing,
// sized 0 x 0, never run).
const ItemOps* item_ops(int16_t type);

// Runs the handler of the window's current item type and returns when it
// returns; returns at once for a type without a handler, a window without
// items or a handle that names no window.
void item_dispatch(int16_t window, RunResult* result);
