// Word wrapping: measuring, copying, skipping and rewriting wrapped lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/terminal/text/text_wrap.h"

namespace {

constexpr char GUARD = '\x5A';

TEST(WrapMeasure, ReturnsColumnsAndLeavesPointerOnBreak) {
    struct Case {
        const char* text;
        int16_t width;
        int16_t expected;
        int brk;  // offset the pointer is left at
    };
    const Case cases[] = {
        {"ab cd ef", 5, 5, 5},   // the blank right after a full line is a break
        {"ab cdefg", 5, 5, 2},   // broken at the last blank that fitted
        {"\nabc", 5, 0, 0},      // an empty first line
        {"abc", 5, 3, 3},        // ends at the end of the text with its own width
        {"abcde", 5, 5, 5},
        {"ab\ncd", 5, 2, 2},     // ends at the line feed
        {"abc def", 3, 3, 3},
        {"ab\tcd", 5, 5, 2},     // a TAB is a blank to break at
        {"abcdefgh", 5, 5, 5},   // one long word: cut before the sixth letter
        {" abcdef", 3, 3, 3},    // a blank at the very start is no break point
        {"\tab", 5, 5, 0},       // a TAB wider than the line stays the break
        {"", 5, 0, 0},
        {"ab", 0, 1, 1},         // widths below 1 count as 1
        {"ab", -7, 1, 1},
        {"a~b~c d", 5, 5, 5},    // tildes take columns here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " width=" + std::to_string(c.width));
        const char* p = c.text;
        EXPECT_EQ(wrap_measure(&p, c.width), c.expected);
        EXPECT_EQ(p - c.text, c.brk);
    }
}

// Every wrapped line of a text through wrap_copy and wrap_skip_break, each copy
// made into a buffer of exactly width + 1 bytes followed by guard bytes.
std::vector<std::string> wrapped_lines(const char* text, int16_t width) {
    std::vector<std::string> lines;
    const char* p = text;
    const int room = (width < 1 ? 1 : width) + 1;
    for (int guard = 0; guard < 1000; ++guard) {
        char buffer[128];
        std::memset(buffer, GUARD, sizeof buffer);
        const int16_t columns = wrap_copy(&p, width, buffer);
        for (int i = room; i < static_cast<int>(sizeof buffer); ++i) {
            EXPECT_EQ(buffer[i], GUARD) << "written past width + 1 at " << i;
        }
        EXPECT_EQ(columns, static_cast<int16_t>(std::strlen(buffer)));
        lines.emplace_back(buffer);
        if (*p == '\0') return lines;
        p = wrap_skip_break(p);
    }
    ADD_FAILURE() << "no progress";
    return lines;
}

TEST(WrapCopy, LinesOfWholeTexts) {
    struct Case {
        const char* text;
        int16_t width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ab cd ef", 5, {"ab cd", "ef"}},
        {"ab cdefg", 5, {"ab", "cdefg"}},
        {"\tFAILED.", 20, {"        FAILED."}},  // the TAB as 8 blanks
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},     // a long word in pieces, no letter lost
        {"one\ntwo three", 5, {"one", "two", "three"}},
        {"a\n", 5, {"a", ""}},                         // the empty line after a final line feed
        {"\nab", 5, {"", "ab"}},
        {"ab\tcd", 5, {"ab", "cd"}},                   // a TAB passing the width ends the line before it
        {"ab\tcd", 12, {"ab      cd"}},
        {"\tab", 5, {"", "ab"}},                       // a TAB wider than the whole line
        {" abcdef", 3, {" ab", "cde", "f"}},
        {"ab  cdefg", 5, {"ab ", "cdefg"}},            // only the blank broken at is dropped
        {"ab", 0, {"a", "b"}},
        {"", 5, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " width=" + std::to_string(c.width));
        EXPECT_EQ(wrapped_lines(c.text, c.width), c.lines);
    }
}

TEST(WrapCopy, ReturnsColumnsBeforeTheBreakBlank) {
    const char* text = "ab cdefg";
    char buffer[8];
    EXPECT_EQ(wrap_copy(&text, 5, buffer), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(*text, ' ');
}

TEST(SkipWrappedLines, ReachesStartOfLineN) {
    struct Case {
        const char* text;
        int16_t n;
        int16_t width;
        int offset;
    };
    const Case cases[] = {
        {"ab cd ef", 0, 5, 0},
        {"ab cd ef", 1, 5, 6},
        {"ab cd ef", 2, 5, 8},    // the end of the text
        {"ab cd ef", 9, 5, 8},    // stops early at the end
        {"abcdefgh", 1, 5, 5},    // a cut word's next letter is not stepped over
        {"a\n\nb", 2, 5, 3},
        {"a\n", 1, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " n=" + std::to_string(c.n));
        EXPECT_EQ(skip_wrapped_lines(c.text, c.n, c.width) - c.text, c.offset);
    }
}

TEST(WrapExtent, CountsWrappedLinesAndWidest) {
    struct Case {
        const char* text;
        int16_t width;
        int16_t lines;
        int16_t widest;
    };
    const Case cases[] = {
        {nullptr, 5, 0, 0},
        {"", 5, 0, 0},
        {"ab cd ef", 5, 2, 5},      // width as soon as one line was broken
        {"ab cdefg", 10, 1, 8},
        {"ab\ncdef", 10, 2, 4},
        {"a\n", 10, 2, 1},          // the final line feed leaves an empty wrapped line
        {"abcdefghij", 4, 3, 4},
        {"\tFAILED.", 20, 1, 15},
        {"ab", 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " width=" + std::to_string(c.width));
        int16_t lines = -1;
        int16_t widest = -1;
        wrap_extent(c.text, &lines, &widest, c.width);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(widest, c.widest);
    }
}

TEST(WrapInPlace, BreaksLinesInsideTheBuffer) {
    struct Case {
        const char* text;
        int16_t width;
        int16_t size;
        const char* expected;
    };
    const Case cases[] = {
        {"ab cd ef", 5, 32, "ab cd\nef"},
        {"one\ntwo three", 5, 32, "one\ntwo\nthree"},
        {"ab\tcd", 5, 32, "ab\ncd"},               // a break TAB becomes the line feed
        {"abcdefgh", 5, 32, "abcde\nfgh"},         // a line feed inserted into a long word
        {"abcdefghij", 4, 32, "abcd\nefgh\nij"},
        // A text that fills its buffer exactly has no room for a line feed inside a
        // word: the word stays whole (no character is lost) and later breaks are made.
        {"abcdefgh", 5, 9, "abcdefgh"},
        {"abcdefgh ij", 5, 12, "abcdefgh\nij"},
        {"abcdefghij", 4, 12, "abcd\nefghij"},    // room for one insertion only
        {"short", 10, 6, "short"},
        {"a\n", 5, 8, "a\n"},
        {"", 5, 4, ""},
        {"abc", 0, 8, "a\nb\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " width=" + std::to_string(c.width) +
                     " size=" + std::to_string(c.size));
        char buffer[64];
        std::memset(buffer, GUARD, sizeof buffer);
        std::strcpy(buffer, c.text);
        wrap_in_place(buffer, c.width, c.size);
        EXPECT_STREQ(buffer, c.expected);
        for (int i = c.size; i < static_cast<int>(sizeof buffer); ++i) ASSERT_EQ(buffer[i], GUARD) << i;
    }
}

TEST(WrapInPlace, ResultWrapsToTheSameLines) {
    // After the rewrite every line fits and is its own wrapped line.
    const char* text = "The quick brown fox jumps over the lazy dog; supercalifragilistic";
    for (int16_t width = 1; width <= 20; ++width) {
        SCOPED_TRACE(width);
        char buffer[256];
        std::strcpy(buffer, text);
        wrap_in_place(buffer, width, sizeof buffer);
        std::vector<std::string> split;
        std::string rest = buffer;
        for (size_t lf; (lf = rest.find('\n')) != std::string::npos; rest.erase(0, lf + 1)) {
            split.push_back(rest.substr(0, lf));
        }
        split.push_back(rest);
        EXPECT_EQ(wrapped_lines(buffer, width), split);
        for (const std::string& line : split) EXPECT_LE(static_cast<int>(line.size()), width) << line;
    }
}

TEST(WrapCopy, EveryCharacterShownOnceInOrder) {
    // Whatever the width, the wrapped lines hold all non-blank characters in order.
    const char* text = "Update\tFLASH area 1 from A:\\BIOS.REC?\nverylongwordwithoutblanks x";
    std::string expected;
    for (const char* p = text; *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n') expected += *p;
    }
    for (int16_t width = 1; width <= 40; ++width) {
        SCOPED_TRACE(width);
        std::string shown;
        for (const std::string& line : wrapped_lines(text, width)) {
            EXPECT_LE(static_cast<int>(line.size()), width) << line;
            for (char ch : line) {
                if (ch != ' ') shown += ch;
            }
        }
        EXPECT_EQ(shown, expected);
    }
}

}  // namespace
