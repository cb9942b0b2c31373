// The character drawn for a typed key: itself, a password mark, or a key legend.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "toolkit/terminal/values/value_shown_char.h"

namespace {

TEST(ShownChar, ByItemAndFlags) {
    struct Case {
        bool has_item;
        int16_t type;
        uint32_t flags;
        uint16_t key;
        char expected;
    };
    const Case cases[] = {
        {false, 0, 0, 0x1E61, 'a'},                 // no item: the character
        {true, ITEM_TEXT, 0, 0x1E61, 'a'},
        {true, ITEM_TEXT, 0x2, 0x1E61, 'X'},        // password
        {true, ITEM_TEXT, 0x1C2, 0x1E61, 'X'},      // other bits do not matter
        {true, ITEM_TEXT, 0x3, 0x1E61, 'a'},        // only the value 2 in the low bits
        {true, ITEM_TEXT, 0x1, 0x1E61, 'a'},
        {true, ITEM_CHARSET, 0, 0x0231, '1'},
        {true, ITEM_KEYNAME, 0, 0x1E01, 'A'},       // Ctrl-A: the legend of scan 1Eh
        {true, ITEM_KEYNAME, 0, 0x2B5C, '\\'},
        {true, ITEM_KEYNAME, 0, 0x3B00, '.'},       // F1 has no printed character
        {true, ITEM_KEYNAME, 0, 0x3920, ' '},
        {true, ITEM_KEYNAME, 0, 0xFF00, '.'},  // past the legend table
        {true, ITEM_KEYNAME, 0x2, 0x1E01, 'X'},     // the password mark comes first
        {true, ITEM_INT, 0, 0x0C2D, '-'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " key " + std::to_string(c.key));
        const ItemValueRef item{c.type, c.flags, nullptr, nullptr};
        EXPECT_EQ(shown_char(c.has_item ? &item : nullptr, c.key), c.expected);
    }
}

}  // namespace
