// Picking lines and line segments out of multi-line texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/terminal/text/text_lines.h"

namespace {

constexpr int NONE = -1;  // expected null pointer

TEST(TextLine, PointsAtLineOrNull) {
    struct Case {
        const char* text;
        int16_t n;
        int offset;
    };
    const Case cases[] = {
        {"a\nb", 0, 0},   {"a\nb", 1, 2},    {"a\nb", 2, NONE},
        {"a\n", 1, 2},    // a final line feed has an empty line after it
        {"a\n", 2, NONE}, {"", 0, 0},        {"", 1, NONE},
        {"\n\n", 2, 2},   {"ab\ncd\nef", 2, 6},
        {"ab", -3, 0},    // a negative line number gives the first line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " n=" + std::to_string(c.n));
        const char* line = text_line(c.text, c.n);
        if (c.offset == NONE) {
            EXPECT_EQ(line, nullptr);
        } else {
            EXPECT_EQ(line, c.text + c.offset);
        }
    }
}

TEST(LineSegment, SkipsVisibleCharactersTildeWithItsLetterAsOne) {
    struct Case {
        const char* text;
        int16_t line;
        int16_t skip;
        int16_t max;
        int offset;  // of the segment, NONE for null
        int16_t length;
    };
    const Case cases[] = {
        {"abc~def", 0, 0, 80, 0, 7},
        {"abc~def", 0, 3, 80, 3, 4},   // starts at the tilde, tilde counted in the length
        {"abc~def", 0, 4, 80, 5, 2},   // "~d" was one visible character
        {"abc~def", 0, 0, 2, 0, 2},    // cut at max
        {"abc~def", 0, -4, 80, 0, 7},  // a negative skip skips nothing
        {"ab\ncd", 1, 1, 80, 4, 1},    // stops at the end of its line
        {"ab\ncd", 0, 0, 80, 0, 2},    // never past the line feed
        {"a~\nb", 0, 1, 80, 1, 1},     // a tilde ending a line stands alone
        {"a~\nb", 0, 2, 80, NONE, 0},
        {"ab", 0, 2, 80, NONE, 0},     // the line ends at that point
        {"ab", 0, 9, 80, NONE, 0},     // or before it
        {"ab", 1, 0, 80, NONE, 0},     // no such line
        {"ab\n\ncd", 1, 0, 80, NONE, 0},  // an empty line gives nothing
        {"abc", 0, 0, 0, NONE, 0},     // room for nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " line=" + std::to_string(c.line) +
                     " skip=" + std::to_string(c.skip));
        const char* segment = c.text;  // must be overwritten
        EXPECT_EQ(line_segment(c.text, c.line, c.skip, &segment, c.max), c.length);
        if (c.offset == NONE) {
            EXPECT_EQ(segment, nullptr);
        } else {
            EXPECT_EQ(segment, c.text + c.offset);
        }
    }
}

TEST(CopyLineSegment, CopiesWithTildeAsOrdinaryCharacterAndStaysInBuffer) {
    struct Case {
        const char* text;
        int16_t line;
        int16_t skip;
        int16_t max;
        const char* expected;
    };
    const Case cases[] = {
        {"abc~def", 0, 0, 80, "abc~def"},
        {"abc~def", 0, 3, 80, "~def"},
        {"abc~def", 0, 4, 80, "def"},   // the tilde is one character here
        {"abc~def", 0, -2, 80, "abc~def"},
        {"abc~def", 0, 1, 3, "bc~"},    // at most max characters
        {"ab\ncd\n", 1, 0, 80, "cd"},
        {"ab\ncd\n", 2, 0, 80, ""},     // the empty line after the final line feed
        {"ab\ncd\n", 3, 0, 80, ""},     // no such line
        {"ab", 0, 5, 80, ""},           // the line ends before that point
        {"abc", 0, 0, 0, ""},
        {"abc", 0, 0, -5, ""},
    };
    constexpr char GUARD = '\x5A';
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " line=" + std::to_string(c.line) +
                     " skip=" + std::to_string(c.skip) + " max=" + std::to_string(c.max));
        // Exactly max + 1 bytes (1 when max < 1) for the function, then guard bytes.
        const int room = c.max < 1 ? 1 : c.max + 1;
        char buffer[96];
        std::memset(buffer, GUARD, sizeof buffer);
        EXPECT_EQ(copy_line_segment(c.text, c.line, c.skip, buffer, c.max),
                  static_cast<int16_t>(std::strlen(c.expected)));
        EXPECT_STREQ(buffer, c.expected);
        for (int i = room; i < static_cast<int>(sizeof buffer); ++i) ASSERT_EQ(buffer[i], GUARD) << i;
    }
}

}  // namespace
