// The key-code mapper's tables and the key legend: named keys in their four
// columns, every letter with its US-layout scan code, and the legend by scan code.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/terminal/input/key_legend.h"
#include "toolkit/terminal/input/key_mapper.h"
#include "toolkit/terminal/input/keys.h"

namespace {

// Each row gives the codes for no modifier, Shift, Ctrl and Alt. A code holds the scan code in its
// high byte and the character in its low byte, so 0x1C0A is scan 0x1C with character 0x0A.
TEST(KeysMapper, NamedKeysInTheirFourColumns) {
    struct Case {
        KeyId key;
        uint16_t normal, shift, ctrl, alt;
    };
    const Case cases[] = {
        {KeyId::ESC, KEY_ESC, KEY_ESC, KEY_ESC, 0x0100},
        {KeyId::ENTER, KEY_ENTER, KEY_ENTER, 0x1C0A, 0x1C00},
        {KeyId::TAB, KEY_TAB, KEY_SHIFT_TAB, 0x9400, 0xA500},
        {KeyId::BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, 0x0E7F, 0x0E00},
        {KeyId::HOME, KEY_HOME, KEY_HOME, KEY_CTRL_HOME, 0x9700},
        {KeyId::END, KEY_END, KEY_END, KEY_CTRL_END, 0x9F00},
        {KeyId::UP, KEY_UP, KEY_UP, 0x8D00, 0x9800},
        {KeyId::DOWN, KEY_DOWN, KEY_DOWN, 0x9100, 0xA000},
        {KeyId::LEFT, KEY_LEFT, KEY_LEFT, 0x7300, 0x9B00},
        {KeyId::RIGHT, KEY_RIGHT, KEY_RIGHT, 0x7400, 0x9D00},
        {KeyId::PGUP, KEY_PGUP, KEY_PGUP, 0x8400, 0x9900},
        {KeyId::PGDN, KEY_PGDN, KEY_PGDN, 0x7600, 0xA100},
        {KeyId::INS, KEY_INS, KEY_INS, 0x9200, 0xA200},
        {KeyId::DEL, KEY_DEL, KEY_DEL, 0x9300, 0xA300},
        {KeyId::F1, KEY_F1, 0x5400, 0x5E00, 0x6800},
        {KeyId::F6, 0x4000, 0x5900, 0x6300, KEY_ALT_F6},
        {KeyId::F10, KEY_F10, 0x5D00, 0x6700, 0x7100},
        {KeyId::F11, 0x8500, 0x8700, 0x8900, 0x8B00},
        {KeyId::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
        {KeyId::KP_ENTER, KEY_ENTER, KEY_ENTER, 0x1C0A, 0xA600},
        {KeyId::KP_7, 0x4737, KEY_HOME, KEY_CTRL_HOME, 0},
        {KeyId::KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Named keys carry no character, so the third argument is 0.
        EXPECT_EQ(key_map(c.key, 0, 0), c.normal);
        EXPECT_EQ(key_map(c.key, MOD_SHIFT, 0), c.shift);
        EXPECT_EQ(key_map(c.key, MOD_CTRL, 0), c.ctrl);
        EXPECT_EQ(key_map(c.key, MOD_ALT, 0), c.alt);
        // The keyboard BIOS looks at Alt first, then Ctrl, then Shift.
        EXPECT_EQ(key_map(c.key, MOD_ALT | MOD_CTRL | MOD_SHIFT, 0), c.alt);
        // Without Alt, Ctrl still wins over Shift.
        EXPECT_EQ(key_map(c.key, MOD_CTRL | MOD_SHIFT, 0), c.ctrl);
    }
    // Only the no-modifier case of KeyId::NONE is checked, and it gives 0.
    EXPECT_EQ(key_map(KeyId::NONE, 0, 0), 0);
}

TEST(KeysMapper, LettersCarryTheirUsLayoutScanCodes) {
    // The three letter rows of the PC keyboard and the scan code of their first key.
    struct Row {
        const char* letters;
        uint8_t first_scan;
    };
    // Scan codes run without gaps along each row, so 'w' is 0x10 + 1 = 0x11 and 'm' is 0x2C + 6 =
    // 0x32.
    const Row rows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};
    int letters = 0;
    for (const Row& r : rows) {
        for (int i = 0; r.letters[i] != 0; ++i, ++letters) {
            char c = r.letters[i];
            // For 'e', at index 2 of the first row: (0x10 + 2) << 8 = 0x1200, so plain 'e' maps to
            // 0x1265.
            uint16_t scan = static_cast<uint16_t>((r.first_scan + i) << 8);
            SCOPED_TRACE(std::string(1, c));
            EXPECT_EQ(key_map(KeyId::CHAR, 0, c), scan | c);
            // A capital passed in directly keeps the same scan code, because c - 32 is the ASCII
            // capital.
            EXPECT_EQ(key_map(KeyId::CHAR, 0, c - 32), scan | (c - 32));
            EXPECT_EQ(key_map(KeyId::CHAR, MOD_SHIFT, c), scan | (c - 32));
            // Ctrl turns a letter into its control character: 'c' gives 3, so the code is 0x2E03.
            EXPECT_EQ(key_map(KeyId::CHAR, MOD_CTRL, c), scan | (c - 'a' + 1));
            // Alt clears the character byte for small and capital letters alike, leaving only the
            // scan code.
            EXPECT_EQ(key_map(KeyId::CHAR, MOD_ALT, c), scan);
            EXPECT_EQ(key_map(KeyId::CHAR, MOD_ALT, c - 32), scan);
            EXPECT_EQ(key_scan_of_char(c), scan >> 8);
        }
    }
    // The count guards the row strings themselves: 10 + 9 + 7 must give 26.
    EXPECT_EQ(letters, 26);
}

TEST(KeysMapper, OtherCharacters) {
    struct Case {
        uint8_t mods;
        char32_t ch;
        uint16_t code;
    };
    // Shifted '1' and a typed '!' give the same code. Ctrl with '1' or ';' gives 0, and so does
    // any modified space other than plain KEY_SPACE. Of the two non-ASCII characters, one maps to
    // a code with a zero scan byte and the other to 0. Control bytes given as characters map to 0.
    const Case cases[] = {
        {0, '1', 0x0231},       {MOD_SHIFT, '1', 0x0221}, {0, '!', 0x0221},
        {MOD_ALT, '1', 0x7800}, {MOD_ALT, '0', 0x8100},   {MOD_ALT, '-', 0x8200},
        {MOD_CTRL, '2', 0x0300}, {MOD_CTRL, '1', 0},      {MOD_CTRL, ';', 0},
        {MOD_CTRL, '[', 0x1A1B}, {MOD_ALT, '[', 0x1A00},  {0, ' ', KEY_SPACE},
        {MOD_CTRL, ' ', KEY_SPACE}, {MOD_ALT, ' ', KEY_SPACE},
        {0, U'\u00e9', 0x0082}, {MOD_ALT, U'\u00e9', 0}, {0, U'\u20ac', 0},
        {0, 0x7F, 0},           {0, 0x01, 0},
    };
    for (const Case& c : cases) {
        // The modifiers and the character are printed as numbers so the trace stays readable for
        // any char32_t.
        SCOPED_TRACE(testing::Message() << "mods " << int(c.mods) << " char " << uint32_t(c.ch));
        EXPECT_EQ(key_map(KeyId::CHAR, c.mods, c.ch), c.code);
    }
}

TEST(KeysLegend, PrintedCharacterByScanCode) {
    struct Case {
        uint16_t scan;
        char legend;
    };
    // Keys with no printed character, and scan codes past the end of the table such as 0x54, 0xFF
    // and 0xFFFF, all give '.'.
    const Case cases[] = {
        {0x02, '1'}, {0x0B, '0'}, {0x0C, '-'}, {0x0D, '='}, {0x10, 'Q'}, {0x19, 'P'}, {0x1A, '['},
        {0x1B, ']'}, {0x1E, 'A'}, {0x26, 'L'}, {0x27, ';'}, {0x28, '"'}, {0x29, '`'}, {0x2B, '\\'},
        {0x2C, 'Z'}, {0x32, 'M'}, {0x33, ','}, {0x35, '/'}, {0x37, '*'}, {0x39, ' '},
        {0x00, '.'}, {0x01, '.'}, {0x0E, '.'}, {0x0F, '.'}, {0x1C, '.'}, {0x1D, '.'}, {0x2A, '.'},
        {0x36, '.'}, {0x38, '.'}, {0x3A, '.'}, {0x3B, '.'}, {0x53, '.'},
        {0x54, '.'}, {0xFF, '.'}, {0xFFFF, '.'},   // beyond the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scan);
        EXPECT_EQ(key_legend(c.scan), static_cast<uint8_t>(c.legend));
    }
    // 49 keys have a printed character; one of them is the '.' key itself.
    int printed = 0;
    // The count skips every '.' entry, so the '.' key's own entry drops out with the filler and
    // the total is 48, not 49.
    for (uint16_t entry : KEY_LEGEND) printed += entry != '.';
    EXPECT_EQ(printed, 48);
}

TEST(KeysLegend, LettersAndDigitsAgreeWithTheMapper) {
    // The legend of a key's scan code is the key's capital or digit.
    for (char c : std::string("1234567890abcdefghijklmnopqrstuvwxyz")) {
        SCOPED_TRACE(std::string(1, c));
        // key_scan takes the scan byte of the mapped code: 'a' maps to 0x1E61, which gives 0x1E,
        // whose legend is 'A'.
        uint8_t scan = key_scan(key_map(KeyId::CHAR, 0, c));
        // Digits sort below 'a' and pass unchanged. Letters become capitals by subtracting 32.
        char shown = c >= 'a' ? static_cast<char>(c - 32) : c;
        EXPECT_EQ(key_legend(scan), static_cast<uint8_t>(shown));
    }
}

}  // namespace
