#pragma once
// Converting between an entry item's edited text and the value in the caller's
// variable, by item type. Nothing here reports an error: text that is not a
// number gives 0 (or the value of its leading digits), and out-of-range numbers
// keep their low bits. The item handlers check ranges where they need to.
#include <cstdint>

#include "toolkit/terminal/values/value_item.h"

// Buffer size that holds the text of any numeric value with its NUL
// ("4294967295").
constexpr int VALUE_NUMBER_TEXT_SIZE = 11;

// Stores the value the text gives into the item's value:
//   ITEM_INT, ITEM_UINT  the decimal rule, low 16 bits
//   ITEM_ULONG           the decimal rule, 32 bits
//   ITEM_HEX, ITEM_HEXLONG  parse_hex16, parse_hex32
//   ITEM_DATE, ITEM_TIME    parse_date, parse_time
// Other types: nothing. `item`, its value and `text` must not be null.
void parse_value(const ItemValueRef* item, const char* text);

// Writes the text of a numeric item's value into `buffer` (at least
// VALUE_NUMBER_TEXT_SIZE bytes), NUL-terminated: ITEM_INT signed decimal,
// ITEM_UINT and ITEM_ULONG unsigned decimal, ITEM_HEX and ITEM_HEXLONG
// lower-case hexadecimal without leading zeros or prefix. For other types the
// buffer is not touched.
void format_value(const ItemValueRef* item, char* buffer);
