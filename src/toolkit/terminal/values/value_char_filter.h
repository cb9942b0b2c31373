#pragma once
// Which typed keys an entry item takes, by item type.
#include <cstdint>

#include "toolkit/terminal/values/value_item.h"

// 1 when the key may be typed into the item, else 0. The key's character is its
// low byte, its scan code its high byte.
//   ITEM_TEXT            every key
//   ITEM_CHARSET         the character occurs in the item's data text
//   ITEM_KEYNAME         the scan code does not occur in the data text (a list
//                        of scan-code bytes); scan code 0 is refused, since a
//                        stored 0 would end the item's text
//   ITEM_INT             a digit, "-" or "+"
//   ITEM_UINT, ITEM_ULONG, ITEM_DATE, ITEM_TIME   a digit
//   ITEM_HEX, ITEM_HEXLONG                        a hexadecimal digit
//   ITEM_TEXTBOX and above (and unknown types)   nothing
// A null data text counts as empty. `item` must not be null.
int16_t accepts_char(uint16_t key, const ItemValueRef* item);
