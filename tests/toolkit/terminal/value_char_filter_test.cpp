// Which typed keys each item type takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "toolkit/terminal/values/value_char_filter.h"

namespace {

TEST(AcceptsChar, ByItemType) {
    struct Case {
        int16_t type;
        const char* data;
        uint16_t key;
        int16_t expected;
    };
    const Case cases[] = {
        {ITEM_TEXT, nullptr, 0x011B, 1},         // every key, Esc too
        {ITEM_TEXT, nullptr, 0x1E61, 1},
        {ITEM_CHARSET, "ABC", 0x3042, 1},        // B is in the set
        {ITEM_CHARSET, "ABC", 0x3062, 0},        // b is not: no case folding
        {ITEM_CHARSET, "ABC", 0x3B00, 0},        // the terminating NUL is no character of the set
        {ITEM_CHARSET, "", 0x1E41, 0},
        {ITEM_CHARSET, nullptr, 0x1E41, 0},
        {ITEM_KEYNAME, "\x1E\x30", 0x1E61, 0},   // scan code of A refused
        {ITEM_KEYNAME, "\x1E\x30", 0x3042, 0},   // B
        {ITEM_KEYNAME, "\x1E\x30", 0x2E63, 1},   // C is not in the list
        {ITEM_KEYNAME, "\x1E\x30", 0x3B00, 1},   // F1: only the scan code counts
        {ITEM_KEYNAME, "\x1E\x30", 0x0041, 0},   // scan code 0 would end the text
        {ITEM_KEYNAME, nullptr, 0x1E61, 1},
        {ITEM_INT, nullptr, 0x342E, 0},          // "." refused
        {ITEM_INT, nullptr, 0x0D2B, 1},          // "+"
        {ITEM_INT, nullptr, 0x0C2D, 1},          // "-"
        {ITEM_INT, nullptr, 0x0635, 1},
        {ITEM_INT, nullptr, 0x1E61, 0},
        {ITEM_UINT, nullptr, 0x0C2D, 0},
        {ITEM_UINT, nullptr, 0x0837, 1},
        {ITEM_UINT, nullptr, 0x00B3, 0},         // bytes above 7Fh are no digits
        {ITEM_ULONG, nullptr, 0x0B30, 1},
        {ITEM_ULONG, nullptr, 0x0D2B, 0},
        {ITEM_HEX, nullptr, 0x2166, 1},          // f
        {ITEM_HEX, nullptr, 0x2146, 1},          // F
        {ITEM_HEX, nullptr, 0x2267, 0},          // g
        {ITEM_HEX, nullptr, 0x0A39, 1},
        {ITEM_HEX, nullptr, 0x0C2D, 0},
        {ITEM_HEXLONG, nullptr, 0x1E41, 1},
        {ITEM_HEXLONG, nullptr, 0x00E1, 0},
        {ITEM_DATE, "D.M.Y", 0x0A39, 1},
        {ITEM_DATE, "D.M.Y", 0x342E, 0},         // separators are never typed
        {ITEM_TIME, nullptr, 0x0231, 1},
        {ITEM_TIME, nullptr, 0x273A, 0},
        {ITEM_TEXTBOX, nullptr, 0x0231, 0},
        {ITEM_LIST, nullptr, 0x1E61, 0},
        {ITEM_CHECKROW, nullptr, 0x3920, 0},
        {16, nullptr, 0x1E61, 0},
        {-1, nullptr, 0x1E61, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " key " + std::to_string(c.key));
        const ItemValueRef item{c.type, 0, nullptr, c.data};
        EXPECT_EQ(accepts_char(c.key, &item), c.expected);
    }
}

}  // namespace
