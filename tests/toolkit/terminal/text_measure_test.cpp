// Line widths with TAB stops, and line counts with widest lines.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/terminal/text/text_measure.h"

namespace {

TEST(LineWidth, ExpandsTabsOnFirstLineOnly) {
    struct Case {
        const char* text;
        int16_t expected;
    };
    const Case cases[] = {
        {"\tPASSED.", 15},   // TAB to column 8, then 7 characters
        {"a~b", 3},          // the tilde takes a column here
        {"ab\ncdef", 2},     // first line only
        {"", 0},
        {"\n", 0},
        {"abc\t", 8},
        {"\t\t", 16},
        {"abcdefgh\t", 16},  // a TAB on a stop moves a full 8
        {"1234567\tx", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(line_width(c.text), c.expected);
    }
}

TEST(TextExtent, CountsLinesAndWidestWithoutTildes) {
    struct Case {
        const char* text;
        int16_t lines;
        int16_t widest;
    };
    const Case cases[] = {
        {"ab\ncd\n", 2, 2},   // a final line feed starts no line
        {"a~bc", 1, 3},       // the tilde is not counted
        {"\tPASSED.", 1, 8},  // a TAB counts one
        {"", 1, 0},
        {"\n", 1, 0},
        {"\n\n", 2, 0},
        {"a\nbcd\nef", 3, 3},
        {"~O~K\n", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int16_t widest = -99;
        EXPECT_EQ(text_extent(c.text, &widest), c.lines);
        EXPECT_EQ(widest, c.widest);
    }
}

TEST(TextExtent, NullTextHasNoLinesAndKeepsWidest) {
    int16_t widest = 77;
    EXPECT_EQ(text_extent(nullptr, &widest), 0);
    EXPECT_EQ(widest, 77);
}

TEST(TextMeasure, OverLongLinesReportTheLargestCount) {
    const std::string line(40000, 'x');
    EXPECT_EQ(line_width(line.c_str()), INT16_MAX);
    int16_t widest = 0;
    EXPECT_EQ(text_extent(line.c_str(), &widest), 1);
    EXPECT_EQ(widest, INT16_MAX);
    std::string lines;
    for (int i = 0; i < 40000; ++i) lines += "a\n";
    EXPECT_EQ(text_extent(lines.c_str(), &widest), INT16_MAX);
    EXPECT_EQ(widest, 1);
}

}  // namespace
