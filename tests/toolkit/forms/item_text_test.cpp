// The text entry handler: keys against buffer, screen and cursor, the
// read-only menu choice, auto-advance and leave-on-change, password and key
// names, the click into the field, and buffers that break the rules.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items_fixture.h"
#include "toolkit/forms/paint_values.h"
#include "toolkit/terminal/display/screen_output.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/screen_config.h"

namespace {

class TextItem : public ItemsTest {};

struct EditCase {
    const char* name;
    uint32_t flags;
    int16_t length;
    int16_t display_width;
    const char* start;
    bool insert;
    std::vector<uint16_t> keys;   // ends with the key that leaves, unless the item leaves by itself
    const char* buffer;           // afterwards
    const char* shown;            // the field while the handler waits for more
    int cursor;                   // cursor column in the field at that time
    int beeps;
    uint16_t left_with;           // key in the result
};

constexpr uint16_t A = 'a', B = 'b', C = 'c', D = 'd', E = 'e', F = 'f', X = 'x', Y = 'y',
                   Z = 'z';

const EditCase EDITS[] = {
    {"full buffer in insert mode beeps", 0, 5, 5, "abcde", true, {KEY_HOME, X}, "abcde", "abcde", 0, 1, KEY_TAB},
    {"overwrite replaces up to the max length, then beeps", 0, 5, 5, "abc", false,
     {KEY_HOME, X, Y, Z, X, Y, Z}, "xyzxy", "xyzxy", 5, 1, KEY_TAB},
    {"insert moves the rest right", 0, 8, 8, "abc", true, {KEY_RIGHT, X}, "axbc", "axbc    ", 2, 0, KEY_TAB},
    {"typing past the last column scrolls", 0, 10, 4, "", false, {A, B, C, D, E, F}, "abcdef", "<ef ", 3, 0,
     KEY_TAB},
    {"Home scrolls back to the start", 0, 10, 4, "", false, {A, B, C, D, E, F, KEY_HOME}, "abcdef", "abc>", 0, 0,
     KEY_TAB},
    {"first column of a scrolled field ignores typing, Left scrolls back", 0, 10, 4, "abcdef", false,
     {KEY_END, KEY_LEFT, KEY_LEFT, KEY_LEFT, X, KEY_LEFT}, "abcdef", "<cd>", 0, 0, KEY_TAB},
    {"End on an empty text does nothing", 0, 10, 10, "", false, {KEY_END}, "", "          ", 0, 0, KEY_TAB},
    {"End puts the cursor under the third of three characters", 0, 10, 10, "abc", false, {KEY_END}, "abc",
     "abc       ", 2, 0, KEY_TAB},
    {"Backspace at the start does nothing", 0, 10, 10, "abc", false, {KEY_BACKSPACE}, "abc", "abc       ", 0, 0,
     KEY_TAB},
    {"Backspace on the first column of a scrolled field scrolls back and deletes", 0, 10, 4, "abcdef", false,
     {KEY_END, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_BACKSPACE}, "acdef", "<def", 0, 0, KEY_TAB},
    {"Del takes the character under the cursor", 0, 10, 10, "abc", false, {KEY_RIGHT, KEY_DEL}, "ac",
     "ac        ", 1, 0, KEY_TAB},
    {"read-only Left leaves without 4000h", 0x100, 10, 4, "abcdef", false, {KEY_LEFT}, "abcdef", nullptr, 0, 0,
     KEY_LEFT},
    {"read-only Right scrolls with 4000h", 0x4100, 6, 4, "abcdef", false, {KEY_RIGHT}, "abcdef", "<cd>", 0, 0,
     KEY_TAB},
    {"read-only Right leaves without 4000h", 0x100, 10, 4, "abcdef", false, {KEY_RIGHT}, "abcdef", nullptr, 0, 0,
     KEY_RIGHT},
    {"read-only Left scrolls back with 4000h", 0x4100, 6, 4, "abcdef", false, {KEY_RIGHT, KEY_RIGHT, KEY_LEFT},
     "abcdef", "<cd>", 0, 0, KEY_TAB},
    {"menu choice: letters beep, Enter leaves", 0x1C0, 10, 10, "Exit", false, {A, KEY_ENTER}, "Exit",
     nullptr, 0, 1, KEY_ENTER},
    {"password shows X", 0x2, 8, 8, "", false, {A, B, C}, "abc", "XXX     ", 3, 0, KEY_TAB},
    {"auto-advance leaves as Tab", 0x10, 3, 3, "", false, {A, B, C}, "abc", nullptr, 0, 0, KEY_TAB},
    {"a key below blank leaves", 0, 10, 10, "ab", false, {KEY_PGDN}, "ab", nullptr, 0, 0, KEY_PGDN},
};

TEST_F(TextItem, KeysChangeBufferScreenAndCursor) {
    for (const EditCase& c : EDITS) {
        SCOPED_TRACE(c.name);
        restart();
        set_insert_flag(c.insert ? -1 : 0);
        std::vector<char> buffer(static_cast<size_t>(c.length) + 1, '\0');
        std::strcpy(buffer.data(), c.start);
        ItemDesc item{.type = ITEM_TEXT, .display_width = c.display_width, .length = c.length,
                      .value = buffer.data(), .flags = c.flags};
        show({&item});
        focus(0);
        for (uint16_t k : c.keys) keys({k});
        std::string shown;
        std::pair<int, int> at{};
        then([&] {
            shown = value_text(0);
            at = cursor();
            keys({KEY_TAB});
        });
        RunResult result = run();
        EXPECT_EQ(result.code, EV_KEY);
        EXPECT_EQ(result.key, c.left_with);
        EXPECT_STREQ(buffer.data(), c.buffer);
        if (c.shown != nullptr) {
            EXPECT_EQ(shown, c.shown);
            if ((c.flags & ITEM_FLAG_READ_ONLY) == 0) {
                EXPECT_EQ(at.second - place(0).column, c.cursor);
            }
        }
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_EQ((item.flags & ITEM_FLAG_CHANGED) != 0, std::strcmp(c.start, c.buffer) != 0);
    }
}

TEST_F(TextItem, FieldIsInTheFocusColourAndLeavesTheCursorHome) {
    char buffer[11] = "abc";
    ItemDesc item{.type = ITEM_TEXT, .length = 10, .value = buffer};
    show({&item});
    focus(0);
    type("xy");
    keys({KEY_TAB});
    run();
    EXPECT_EQ(value_text(0), "xyc       ");
    EXPECT_EQ(value_colours(0), "##########");
    EXPECT_EQ(cursor(), std::make_pair(int{place(0).row}, int{place(0).column}));
}

// The item leaves with the cursor after the character just typed, not on it:
// the next activation starts at the cursor, so typing one character per run
// builds the text instead of overwriting its last character.
TEST_F(TextItem, ItemLeavesOnceChangedWithFlag20hWithTheCursorWhereTypingGoesOn) {
    char buffer[11] = "";
    ItemDesc item{.type = ITEM_TEXT, .length = 10, .value = buffer, .flags = ITEM_FLAG_END_ON_CHANGE};
    show({&item});
    focus(0);
    type("ab");
    RunResult result = run();
    EXPECT_STREQ(buffer, "a");
    EXPECT_EQ(rec(0).changed, -1);
    EXPECT_EQ(result.key, key_of('a'));
    EXPECT_EQ(cursor(), std::make_pair(int{place(0).row}, place(0).column + 1));
    // The next activation starts unchanged and takes the next key.
    run();
    EXPECT_STREQ(buffer, "ab");
}

TEST_F(TextItem, InsertKeyTogglesTheToolkitWideFlagAndCursorShape) {
    char buffer[11] = "";
    ItemDesc item{.type = ITEM_TEXT, .length = 10, .value = buffer};
    show({&item});
    focus(0);
    keys({KEY_INS, KEY_TAB});
    run();
    EXPECT_EQ(screen_config().insert_flag, -1);
    CursorState shape{};
    cursor_save(&shape);
    EXPECT_EQ(shape.start_line, 6);
    keys({KEY_INS, KEY_TAB});
    run();
    EXPECT_EQ(screen_config().insert_flag, 0);
}

TEST_F(TextItem, KeyNamesStoreScanCodesAndShowTheirLegends) {
    char buffer[5] = "";
    // Scan code 10h (Q) may not be typed.
    static const char refused[] = "\x10";
    ItemDesc item{.type = ITEM_KEYNAME, .length = 4, .value = buffer, .data = refused};
    show({&item});
    focus(0);
    keys({0x1E61 /* a */, 0x1071 /* q */, 0x0231 /* 1 */, KEY_TAB});
    run();
    EXPECT_STREQ(buffer, "\x1E\x02");
    EXPECT_EQ(value_text(0), "A1  ");
    EXPECT_EQ(beeps(), 1);
}

TEST_F(TextItem, CharsetTakesOnlyItsCharacters) {
    char buffer[5] = "";
    ItemDesc item{.type = ITEM_CHARSET, .length = 4, .value = buffer, .data = "0123456789"};
    show({&item});
    focus(0);
    type("1a2");
    keys({KEY_TAB});
    run();
    EXPECT_STREQ(buffer, "12");
    EXPECT_EQ(beeps(), 1);
}

TEST_F(TextItem, ClickIntoTheTextPutsTheCursorThereAndFurtherRightAtTheStart) {
    struct Click {
        int column;         // in the field
        const char* after;  // typing "x" there
    };
    for (Click c : {Click{2, "abxd"}, Click{4, "abcdx"}, Click{7, "xbcd"}}) {
        SCOPED_TRACE(c.column);
        restart();
        char buffer[9] = "abcd";
        ItemDesc item{.type = ITEM_TEXT, .length = 8, .value = buffer};
        show({&item});
        focus(0);
        cursor_move(place(0).row, place(0).column + c.column);
        keys({key_of('x'), KEY_TAB});
        run();
        EXPECT_STREQ(buffer, c.after);
    }
}

TEST_F(TextItem, MouseEventsOtherThanIdleMovesLeave) {
    char buffer[9] = "abcd";
    ItemDesc item{.type = ITEM_TEXT, .length = 8, .value = buffer};
    show({&item});
    focus(0);
    drag(1, 1);
    press(1, 1);
    RunResult result = run();
    EXPECT_EQ(result.code, EV_LEFT_DOWN);
}

TEST_F(TextItem, ReenteredFieldShowsTheSamePartOfItsText) {
    char buffer[11] = "";
    ItemDesc item{.type = ITEM_TEXT, .display_width = 4, .length = 10, .value = buffer};
    char other[5] = "";
    ItemDesc next{.type = ITEM_TEXT, .length = 4, .value = other};
    show({&item, &next});
    focus(0);
    type("abcdef");
    keys({KEY_TAB});
    run();
    focus(1);
    keys({KEY_TAB});
    run();
    EXPECT_EQ(value_text(0), "<ef ");
    focus(0);
    keys({KEY_TAB});
    run();
    EXPECT_EQ(rec(0).horizontal_offset, 3);
    EXPECT_EQ(value_text(0), "<ef ");
}

// Whatever the keys, the cells the editor left (typed characters echoed one
// by one, or the line drawn again) are what the text value painter draws from
// the same buffer and offset, with "<" and ">" where text is hidden.
TEST_F(TextItem, EchoedCellsEqualTheTextDrawnFromTheState) {
    const uint16_t pool[] = {'a', 'b', 'c', KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_BACKSPACE, KEY_DEL,
                             KEY_INS};
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int run_number = 0; run_number < 300; ++run_number) {
        SCOPED_TRACE(run_number);
        restart();
        std::unique_ptr<char[]> buffer(new char[13]());
        ItemDesc item{.type = ITEM_TEXT, .display_width = 5, .length = 12, .value = buffer.get()};
        show({&item});
        focus(0);
        for (int k = 0; k < 14; ++k) keys({pool[next() % (sizeof pool / sizeof pool[0])]});
        std::string left, drawn;
        then([&] {
            left = value_text(0) + value_colours(0);
            ScreenRect r = place(0);
            const ItemRec& it = rec(0);
            int offset = it.horizontal_offset;
            int length = static_cast<int>(std::strlen(buffer.get()));
            draw_text_value(r.row, r.column, item, buffer.get() + offset, r.width, it.focus_attribute);
            if (offset > 0) screen_put_text("<", 1, r.row, r.column, it.focus_attribute);
            if (length - offset > r.width) screen_put_text(">", 1, r.row, r.column + r.width - 1, it.focus_attribute);
            drawn = value_text(0) + value_colours(0);
            keys({KEY_TAB});
        });
        run();
        ASSERT_FALSE(left.empty()) << "the keys left the field before the picture";
        EXPECT_EQ(left, drawn) << "buffer \"" << buffer.get() << "\"";
    }
}

// Exact-size heap buffers: the address sanitizer reports any access past them.
TEST_F(TextItem, BufferWithoutItsNulIsCutToTheMaxLength) {
    const int16_t length = 6;
    std::unique_ptr<char[]> buffer(new char[length + 1]);
    std::memset(buffer.get(), 'q', length + 1);
    ItemDesc item{.type = ITEM_TEXT, .display_width = 4, .length = length, .value = buffer.get()};
    show({&item});
    EXPECT_EQ(buffer[length], '\0');
    focus(0);
    keys({KEY_END, KEY_RIGHT, KEY_RIGHT, key_of('z'), KEY_HOME, KEY_DEL, KEY_INS, key_of('y'), key_of('y'),
          KEY_TAB});
    run();
    EXPECT_STREQ(buffer.get(), "yqqqqz");
    set_insert_flag(0);
}

TEST_F(TextItem, FullBufferStaysWithinItsBytesInEveryMode) {
    struct Mode {
        bool insert;
        const char* after;
    };
    for (Mode m : {Mode{false, "123"}, Mode{true, "12"}}) {
        restart();
        set_insert_flag(m.insert ? -1 : 0);
        const int16_t length = 3;
        std::unique_ptr<char[]> buffer(new char[length + 1]);
        std::strcpy(buffer.get(), "abc");
        ItemDesc item{.type = ITEM_TEXT, .display_width = 2, .length = length, .value = buffer.get()};
        show({&item});
        focus(0);
        keys({KEY_END, key_of('x'), key_of('y'), KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE,
              key_of('1'), key_of('2'), key_of('3'), key_of('4'), KEY_DEL, KEY_TAB});
        run();
        EXPECT_STREQ(buffer.get(), m.after);
    }
}

}  // namespace

namespace {

class TextUnderHelp : public ItemsWithToolkit {};

// Ten lines of help for a wide field low on a 25-row screen: the box needs
// ten rows, goes to the top and comes down over the field. The editing stops
// as soon as the box is left open over the field, not only at the next
// activation: keys would otherwise change text that the box hides.
TEST_F(TextUnderHelp, FieldUnderTheHelpWindowIsNotEditedSinceTheBoxHidesIt) {
    char buffer[31] = "abc";
    ItemDesc item{.type = ITEM_TEXT, .label_row = 9, .length = 30, .value = buffer,
                  .help = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"};
    show({&item});
    ASSERT_EQ(place(0).row, 13);
    focus(0);
    // F1 opens the box, Alt-F6 leaves it open without its Ok line: the field
    // lies under it, so the next key is handed back unused.
    keys({KEY_F1, KEY_ALT_F6, key_of('x')});
    RunResult result = run();
    EXPECT_EQ(g_forms.help.shown, -1);
    EXPECT_EQ(g_forms.help_overlaps, -1);
    EXPECT_EQ(result.key, key_of('x'));
    // A new activation waits for one event and returns it, the buffer untouched.
    keys({key_of('y')});
    result = run();
    EXPECT_EQ(result.key, key_of('y'));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(screen_row(3, 22, 6), "╔═════");
}

}  // namespace
