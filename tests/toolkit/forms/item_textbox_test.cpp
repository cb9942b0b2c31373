// The text box: drawn only; its text is broken into lines of its columns
// when the form is made.
#include <gtest/gtest.h>

#include <cstring>

#include "items_fixture.h"
#include "toolkit/forms/item_table.h"

namespace {

class TextBox : public ItemsTest {};

TEST_F(TextBox, TextIsWrappedInPlaceWhenTheFormIsMade) {
    char text[] = "alpha beta gamma";
    static const char size[] = {3, 6, 0};   // 3 rows of 6 columns
    ItemDesc box{.type = ITEM_TEXTBOX, .value = text, .data = size};
    show({&box});
    EXPECT_STREQ(text, "alpha\nbeta\ngamma");
    EXPECT_EQ(value_text(0, 0), "┌───────┐");
    EXPECT_EQ(value_text(0, 1), "│alpha  │");
    EXPECT_EQ(value_text(0, 3), "│gamma  │");
    EXPECT_EQ(ITEM_OPS[ITEM_TEXTBOX].run, nullptr) << "drawn only";
}

TEST_F(TextBox, WordLongerThanTheColumnsStaysWholeWithinItsBuffer) {
    // Exact size: no room for a line feed inside the word.
    auto* text = new char[std::strlen("abcdefghij") + 1];
    std::strcpy(text, "abcdefghij");
    static const char size[] = {2, 4, 0};
    ItemDesc box{.type = ITEM_TEXTBOX, .value = text, .data = size};
    show({&box});
    EXPECT_STREQ(text, "abcdefghij");
    delete[] text;
}

}  // namespace
