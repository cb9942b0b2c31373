#pragma once
// The marks drawn before the entries of lists and option rows for the two
// states of an entry (not chosen, chosen).
#include <cstdint>

#include "toolkit/terminal/values/value_item.h"

// For ITEM_LIST .. ITEM_CHECKROW: *width := the columns of a mark, *off_mark and
// *on_mark := zero-terminated code page 437 texts of that many characters.
// ITEM_LIST: " " and 10h (a right-pointing triangle); check lists and check
// rows: "[ ]" and "[X]"; radio lists and radio rows: "( )" and "(" 07h (a
// bullet) ")". For every other type the out-parameters are not touched.
// `item` must not be null.
void entry_marks(const ItemValueRef* item, int16_t* width, const char** off_mark,
                 const char** on_mark);
