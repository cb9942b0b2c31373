// Date texts laid out by a template, and hh:mm:ss time texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/terminal/values/value_date_time.h"

namespace {

// Each D or M in the template becomes two zero-padded digits and each Y becomes four; other
// characters are copied as they are. Year 93 becomes "0093". The output stops at 15 characters, so
// "<<< " (4) plus "05.01.1993" (10) plus one blank fills it. A null template gives an empty text.
TEST(FormatDate, LaysOutTheTemplate) {
    struct Case {
        const char* layout;
        DateValue date;
        const char* expected;
    };
    const Case cases[] = {
        {"M/D/Y", {5, 1, 1993}, "01/05/1993"},
        {"D.M.Y", {5, 1, 93}, "05.01.0093"},
        {"d-m-y", {31, 12, 2024}, "31-12-2024"},   // letters in either case
        {"YMD", {9, 10, 7}, "00071009"},
        {"Y", {0, 0, 65535}, "65535"},               // more digits than the field: in full
        {"D/M", {255, 100, 0}, "255/100"},
        {"<<< D.M.Y >>>", {5, 1, 1993}, "<<< 05.01.1993 "},  // cut at 15 characters
        {"D.M.Y.D.M.Y", {5, 1, 1993}, "05.01.1993.05.0"},
        {"", {5, 1, 1993}, ""},
        {nullptr, {5, 1, 1993}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout ? c.layout : "(null)");
        DateValue date = c.date;
        const ItemValueRef item{ITEM_DATE, 0, &date, c.layout};
        // The guard bytes from VALUE_DATE_TEXT_SIZE onward must stay '#', which proves the cut-off
        // also bounds the terminator.
        char buffer[VALUE_DATE_TEXT_SIZE + 4];
        std::memset(buffer, '#', sizeof buffer);
        format_date(buffer, &item);
        EXPECT_STREQ(buffer, c.expected);
        for (size_t i = VALUE_DATE_TEXT_SIZE; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#');
    }
}

// The reader moves through the text position by position alongside the template: D and M take two
// characters, Y takes four, and each other template character skips one text character. Take
// "5.1.1993": D reads "5." as 5 and the '.' skips '1'. M then reads ".1" as 0 and the next '.'
// skips '9'. Y gets only "93".
TEST(ParseDate, ReadsFixedWidthFieldsAndSkipsSeparators) {
    struct Case {
        const char* layout;
        std::string text;
        DateValue expected;
    };
    const Case cases[] = {
        {"D.M.Y", "05.01.1993", {5, 1, 1993}},
        {"D.M.Y", "05/01/1993", {5, 1, 1993}},   // separators are not compared
        {"M/D/Y", "01/05/1993", {5, 1, 1993}},
        {"d-m-y", "31-12-2024", {31, 12, 2024}},
        {"D.M.Y", "5.1.1993", {5, 0, 93}},       // fields keep their widths
        {"D.M.Y", "05", {5, 0, 0}},              // fields past the end read 0
        {"D.M.Y", "", {0, 0, 0}},
        {"D.M.Y", "99.99.99999", {99, 99, 9999}},
        {"D.M.Y", "-1.00.0000", {255, 0, 0}},    // low 8 bits, no range check
        {"YMD", "19930105", {5, 1, 1993}},
        {"D.M.Y", "05.01.1993" + std::string(90, 'x'), {5, 1, 1993}},
        // Only the first 15 characters are read: the day field lies past them
        // (month and year are not in the template and keep their values).
        {"...............D", std::string(15, '0') + "42", {0, 77, 7777}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " <- " + c.text);
        // The fields start at 77/77/7777 so that any field the parse does not write still shows
        // its old value.
        DateValue date{77, 77, 7777};
        const ItemValueRef item{ITEM_DATE, 0, &date, c.layout};
        parse_date(c.text.c_str(), &item);
        EXPECT_EQ(date.day, c.expected.day);
        EXPECT_EQ(date.month, c.expected.month);
        EXPECT_EQ(date.year, c.expected.year);
    }
}

// A template without Y leaves the year as it was. Once data is cleared, parsing must leave the
// date alone.
TEST(ParseDate, FieldsMissingFromTheTemplateKeepTheirValue) {
    DateValue date{1, 2, 2024};
    ItemValueRef item{ITEM_DATE, 0, &date, "D.M"};
    parse_date("05.06", &item);
    EXPECT_EQ(date.day, 5);
    EXPECT_EQ(date.month, 6);
    EXPECT_EQ(date.year, 2024);
    item.data = nullptr;
    parse_date("09.09", &item);
    EXPECT_EQ(date.day, 5);
}

// Each field has at least two digits, and a value over 99 is printed in full, so 255 stays "255".
TEST(FormatTime, TwoDigitFieldsWithColons) {
    struct Case {
        TimeValue time;
        const char* expected;
    };
    const Case cases[] = {
        {{12, 30, 0}, "12:30:00"},
        {{0, 0, 0}, "00:00:00"},
        {{9, 5, 7}, "09:05:07"},
        {{99, 1, 2}, "99:01:02"},
        {{255, 255, 255}, "255:255:255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TimeValue time = c.time;
        const ItemValueRef item{ITEM_TIME, 0, &time, nullptr};
        char buffer[VALUE_TIME_TEXT_SIZE];
        format_time(buffer, &item);
        EXPECT_STREQ(buffer, c.expected);
    }
}

// The hour, minute and second are read from two characters each, starting at offsets 0, 3 and 6. A
// leading blank such as " 1" is accepted.
TEST(ParseTime, ReadsCharactersZeroThreeAndSix) {
    struct Case {
        std::string text;
        TimeValue expected;
    };
    const Case cases[] = {
        {"12:30:00", {12, 30, 0}},
        {"12.30.45", {12, 30, 45}},    // characters 2 and 5 are not looked at
        {"99:99:99", {99, 99, 99}},
        {" 1: 2: 3", {1, 2, 3}},
        {"1", {1, 0, 0}},              // fields past the end read 0
        {"12:3", {12, 3, 0}},
        {"", {0, 0, 0}},
        {"-1:00:00", {255, 0, 0}},     // low 8 bits, no range check
        {"ab:cd:ef", {0, 0, 0}},
        {"12:30:45" + std::string(100, '9'), {12, 30, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every field starts at 77, so a short text must still write 0 to the fields it does not
        // reach.
        TimeValue time{77, 77, 77};
        const ItemValueRef item{ITEM_TIME, 0, &time, nullptr};
        parse_time(c.text.c_str(), &item);
        EXPECT_EQ(time.hour, c.expected.hour);
        EXPECT_EQ(time.minute, c.expected.minute);
        EXPECT_EQ(time.second, c.expected.second);
    }
}

}  // namespace
