// The decimal and hexadecimal rules that turn edited text into numbers.
#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/terminal/values/value_numbers.h"

namespace {

TEST(ParseDecimal, SignDigitsAndThirtyTwoBitWrap) {
    struct Case {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"123", 123},
        {" \t-12x", static_cast<uint32_t>(-12)},  // blanks and TABs skipped, "x" ends it
        {"+7", 7},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},            // no blank after the sign
        {"--1", 0},            // one sign only
        {"12 34", 12},
        {"4294967295", 4294967295u},
        {"4294967301", 5},     // 2^32 + 5 wraps
        {"-4294967295", 1},
        {"\xB3" "5", 0},       // bytes above 7Fh are no digits
        {"\n5", 0},            // only blanks and TABs are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_decimal(c.text), c.expected);
    }
}

TEST(ParseHex, LeadingHexDigitsOnlyKeepingLowBits) {
    struct Case {
        const char* text;
        uint16_t expected16;
        uint32_t expected32;
    };
    const Case cases[] = {
        {"fF", 0xFF, 0xFF},
        {"1G2", 0x1, 0x1},        // G ends the number
        {" 12", 0, 0},            // no blank is skipped
        {"", 0, 0},
        {"0x10", 0, 0},           // no prefix is known
        {"-1", 0, 0},             // no sign is known
        {"ffff", 0xFFFF, 0xFFFF},
        {"12345", 0x2345, 0x12345},
        {"deadBEEF", 0xBEEF, 0xDEADBEEF},
        {"123456789", 0x6789, 0x23456789},
        {"\xA1" "1", 0, 0},       // bytes above 7Fh are no digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_hex16(c.text), c.expected16);
        EXPECT_EQ(parse_hex32(c.text), c.expected32);
    }
}

}  // namespace
