// The state marks of list entries and options.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/terminal/values/value_entry_marks.h"

namespace {

// For each list and option type, entry_marks sets the mark width and the off and on mark texts.
// The on mark is exactly width characters long.
TEST(EntryMarks, ListAndOptionTypes) {
    struct Case {
        int16_t type;
        int16_t width;
        const char* off;
        const char* on;
    };
    const Case cases[] = {
        {ITEM_LIST, 1, " ", "\x10"},
        {ITEM_CHECKLIST, 3, "[ ]", "[X]"},
        {ITEM_RADIOLIST, 3, "( )", "(\x07)"},
        {ITEM_RADIOROW, 3, "( )", "(\x07)"},
        {ITEM_CHECKROW, 3, "[ ]", "[X]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const ItemValueRef item{c.type, 0, nullptr, nullptr};
        int16_t width = -1;
        const char* off = nullptr;
        const char* on = nullptr;
        entry_marks(&item, &width, &off, &on);
        EXPECT_EQ(width, c.width);
        EXPECT_STREQ(off, c.off);
        EXPECT_STREQ(on, c.on);
        EXPECT_EQ(static_cast<int16_t>(std::string(on).size()), width);
    }
}

// For types without marks, including the out-of-range 16 and -1, entry_marks writes none of its
// out parameters. The pointers are compared by identity, not by content.
TEST(EntryMarks, OtherTypesLeaveOutParametersAlone) {
    const int16_t types[] = {ITEM_TEXT, ITEM_INT, ITEM_DATE, ITEM_TIME, ITEM_TEXTBOX, 16, -1};
    const char* const sentinel = "unchanged";
    for (int16_t type : types) {
        SCOPED_TRACE(type);
        const ItemValueRef item{type, 0, nullptr, nullptr};
        int16_t width = 42;
        const char* off = sentinel;
        const char* on = sentinel;
        entry_marks(&item, &width, &off, &on);
        EXPECT_EQ(width, 42);
        EXPECT_EQ(off, sentinel);
        EXPECT_EQ(on, sentinel);
    }
}

}  // namespace
