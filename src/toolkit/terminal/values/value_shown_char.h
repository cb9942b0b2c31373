#pragma once
// The character an entry item draws for a typed (or stored) key.
#include <cstdint>

#include "toolkit/terminal/values/value_item.h"

// The character to draw for the key code in the item:
//   no item (null)                     the key's character (low byte)
//   flags with 2 in their two low bits a password item: "X"
//   ITEM_KEYNAME                       the key legend of the key's scan code
//   otherwise                          the key's character
char shown_char(const ItemValueRef* item, uint16_t key);
