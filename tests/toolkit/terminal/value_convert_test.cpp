// Text to value and back for the numeric items, through the item's type.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "toolkit/terminal/values/value_convert.h"

namespace {

constexpr uint8_t FILL = 0xA5;

// parse_value writes 2 bytes for ITEM_INT, ITEM_UINT and ITEM_HEX, 4 bytes for ITEM_ULONG and
// ITEM_HEXLONG, and nothing for the other types. The rest of the variable must keep FILL. For
// example, "70000" is 0x11170, and its low 16 bits are 0x1170 = 4464. ITEM_HEX " 12" gives 0
// because the hex reader skips no blank. ITEM_ULONG "12ab" gives 12 because reading stops at the
// first non-digit.
TEST(ParseValue, StoresTheTypesWidthAndNothingMore) {
    struct Case {
        int16_t type;
        const char* text;
        int bytes;          // bytes of the variable written; 0 for none
        uint32_t expected;  // their value
    };
    const Case cases[] = {
        {ITEM_INT, "70000", 2, 4464},        // the low 16 bits
        {ITEM_INT, "-1", 2, 0xFFFF},
        {ITEM_INT, " +12", 2, 12},
        {ITEM_INT, "", 2, 0},
        {ITEM_UINT, "-1", 2, 0xFFFF},
        {ITEM_UINT, "65536", 2, 0},
        {ITEM_ULONG, "4294967295", 4, 0xFFFFFFFF},
        {ITEM_ULONG, "-1", 4, 0xFFFFFFFF},
        {ITEM_ULONG, "12ab", 4, 12},
        {ITEM_HEX, "fF", 2, 0xFF},
        {ITEM_HEX, " 12", 2, 0},
        {ITEM_HEX, "123456", 2, 0x3456},
        {ITEM_HEXLONG, "1234abcd", 4, 0x1234ABCD},
        {ITEM_TEXT, "12", 0, 0},
        {ITEM_LIST, "12", 0, 0},
        {ITEM_CHECKROW, "12", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " text " + c.text);
        // Eight bytes is more than any width, so a write past the type's width lands on FILL bytes
        // and fails the check below.
        alignas(4) uint8_t variable[8];
        std::memset(variable, FILL, sizeof variable);
        // The second member is left 0 and the fourth, the date template, is null because numeric
        // types do not use them.
        const ItemValueRef item{c.type, 0, variable, nullptr};
        parse_value(&item, c.text);
        uint32_t stored = 0;
        // When bytes is 0, nothing is copied and stored stays 0, which matches an expected value
        // of 0. On a little-endian host, the 2 copied bytes form the low half of stored.
        std::memcpy(&stored, variable, static_cast<size_t>(c.bytes));
        EXPECT_EQ(stored, c.expected);
        for (int i = c.bytes; i < 8; ++i) EXPECT_EQ(variable[i], FILL) << "byte " << i;
    }
}

// The date is read through the template held in the item. The time takes no template and reads the
// fixed hh:mm:ss layout.
TEST(ParseValue, DateAndTimeGoThroughTheirParsers) {
    DateValue date{};
    const ItemValueRef date_item{ITEM_DATE, 0, &date, "D.M.Y"};
    parse_value(&date_item, "05.01.1993");
    EXPECT_EQ(date.day, 5);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.year, 1993);

    TimeValue time{};
    const ItemValueRef time_item{ITEM_TIME, 0, &time, nullptr};
    parse_value(&time_item, "12:30:45");
    EXPECT_EQ(time.hour, 12);
    EXPECT_EQ(time.minute, 30);
    EXPECT_EQ(time.second, 45);
}

// Only numeric types produce text. For ITEM_TEXT, ITEM_DATE and ITEM_LIST, buffer[0] must still be
// '#'. ITEM_INT reads its 2 bytes as signed, so 0x8000 shows as -32768. Hex is lower case.
TEST(FormatValue, TextOfEachNumericType) {
    struct Case {
        int16_t type;
        uint32_t value;
        const char* expected;  // null: buffer untouched
    };
    const Case cases[] = {
        {ITEM_INT, 0xFFFF, "-1"},
        {ITEM_INT, 0x8000, "-32768"},
        {ITEM_INT, 0x7FFF, "32767"},
        {ITEM_INT, 0, "0"},
        {ITEM_UINT, 0xFFFF, "65535"},
        {ITEM_UINT, 7, "7"},
        {ITEM_ULONG, 0xFFFFFFFF, "4294967295"},
        {ITEM_ULONG, 131072, "131072"},
        {ITEM_HEX, 0xFFFF, "ffff"},
        {ITEM_HEX, 0, "0"},
        {ITEM_HEX, 0x00A0, "a0"},    // no leading zeros
        {ITEM_HEXLONG, 0xDEADBEEF, "deadbeef"},
        {ITEM_HEXLONG, 0x10, "10"},
        {ITEM_TEXT, 5, nullptr},
        {ITEM_DATE, 5, nullptr},
        {ITEM_LIST, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " value " + std::to_string(c.value));
        alignas(4) uint8_t variable[4];
        // The long types are read from 4 bytes and the others from 2, so only that many bytes are
        // set.
        if (c.type == ITEM_ULONG || c.type == ITEM_HEXLONG) {
            std::memcpy(variable, &c.value, 4);
        } else {
            const auto v16 = static_cast<uint16_t>(c.value);
            std::memcpy(variable, &v16, 2);
        }
        const ItemValueRef item{c.type, 0, variable, nullptr};
        // The 4 extra '#' bytes past VALUE_NUMBER_TEXT_SIZE catch any text or terminator written
        // beyond that size.
        char buffer[VALUE_NUMBER_TEXT_SIZE + 4];
        std::memset(buffer, '#', sizeof buffer);
        format_value(&item, buffer);
        if (c.expected == nullptr) {
            EXPECT_EQ(buffer[0], '#');
        } else {
            EXPECT_STREQ(buffer, c.expected);
        }
        for (size_t i = VALUE_NUMBER_TEXT_SIZE; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#');
    }
}

// "-1" wraps to 0xFFFF in the 16-bit variable. Formatting it as unsigned then gives 65535, not -1.
TEST(FormatValue, MinusOneTypedIntoUnsignedShowsAsMaximum) {
    uint16_t value = 0;
    const ItemValueRef item{ITEM_UINT, 0, &value, nullptr};
    parse_value(&item, "-1");
    EXPECT_EQ(value, 0xFFFF);
    char buffer[VALUE_NUMBER_TEXT_SIZE];
    format_value(&item, buffer);
    EXPECT_STREQ(buffer, "65535");
}

}  // namespace
