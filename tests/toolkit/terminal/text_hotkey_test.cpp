// Hot-key letters: the first tilde of a label's first line, and the line of a
// list text whose hot key matches a typed key.
#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/terminal/text/text_hotkey.h"

namespace {

TEST(HotkeyChar, CharacterAfterFirstTildeOfFirstLine) {
    struct Case {
        const char* text;
        char expected;
    };
    const Case cases[] = {
        {"~File", 'F'},
        {"Exit", '\0'},          // no tilde: the NUL that ends the line
        {"Save\n~All", '\n'},    // the tilde is on the second line
        {"Sa~ve ~As", 'v'},      // the first tilde wins
        {"ab~~c", '~'},          // a tilde can be the hot key of a tilde
        {"End~", '\0'},          // a tilde at the very end marks the NUL
        {"~\nx", '\n'},          // a tilde at the end of the first line
        {"", '\0'},
        {"\x82~\x90t", '\x90'},  // bytes above 7Fh are ordinary characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hotkey_char(c.text), c.expected);
    }
}

TEST(HotkeyLine, FirstLineWhoseHotKeyMatchesCaseInsensitively) {
    struct Case {
        const char* text;
        uint16_t key;
        int16_t expected;
    };
    const Case cases[] = {
        {"~Yes\n~No", 0x316E, 1},           // lower-case n matches ~N
        {"~Yes\n~No", 0x1559, 0},           // Y
        {"~yes\n~no", 0x314E, 1},           // upper-case key, lower-case text
        {"~Yes\n~No", 0x1E61, -1},          // a: no such hot key
        {"Yes\nNo", 0x316E, -1},            // letters without a tilde are no hot keys
        {"", 0x1E61, -1},
        {"a~b\nc~a\n~a", 0x1E61, 1},        // first matching line, not the first letter a
        {"~x~y\n~y", 0x1579, 0},            // a second tilde on a line counts too
        {"one\n\ntw~o", 0x186F, 2},         // empty lines are counted
        {"~1st\n~2nd", 0x0332, 1},          // digits compare as they are
        {"~\x82t\n~\x90t", 0x0090, 1},      // no case folding above 7Fh
        {"~\x82t", 0x0090, -1},
        {"~[a]\n~{b}", 0x1A7B, 1},          // only a-z are folded: [ is not {
        {"ab~", 0x3F00, 0},                 // a final tilde meets the NUL: a key without character matches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hotkey_line(c.text, c.key), c.expected);
    }
}

}  // namespace
