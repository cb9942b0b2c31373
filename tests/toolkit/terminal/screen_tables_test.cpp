// The colour scheme tables, menu attribute sets and frame characters, byte for
// byte, written here as the rows of the printed tables they come from.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/frame_chars.h"

namespace {

// Reads whitespace-separated hex tokens such as "F9 9F" into bytes, one per token. The loop ends
// at the end of the string or at the first token that is not hex, so an empty string gives an
// empty vector.
std::vector<uint8_t> parse_hex(const std::string& text) {
    std::istringstream in(text);
    std::vector<uint8_t> bytes;
    unsigned value = 0;
    while (in >> std::hex >> value) {
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

struct SchemeTableCase {
    const char* name;
    const SchemeTable* table;
    // One string per scheme, each of which must parse to exactly SCHEME_ROLES bytes.
    const char* rows[SCHEME_COUNT];  // scheme 0..7, roles 0..10
};

const SchemeTableCase SCHEME_TABLES[] = {
    {"EGA/VGA", &SCHEMES_EGA_VGA,
     {"F9 9F F9 F9 F9 F8 F9 F9 F8 8F 8C", "F9 F9 F9 F9 F9 F8 F9 F9 F8 8F 8C",
      "F0 F0 F0 F0 F0 F8 F0 F0 F8 8F 8C", "F0 F0 F0 F0 F0 F8 F0 F0 F8 8F 8C",
      "CF CF CF CF CF C0 CF CF C0 0F 8E", "E0 E0 E0 E0 E0 E0 E0 E0 E7 8F 8C",
      "9B 9B 9B 9B 9B 9F 9B 9B 9F 8F 8C", "B9 B9 B9 B9 B9 B8 B9 B9 B8 9B 8C"}},
    {"CGA", &SCHEMES_CGA,
     {"79 1F 79 79 79 78 79 79 78 0F 0C", "79 79 79 79 79 78 79 79 78 0F 0C",
      "70 70 70 70 70 78 70 70 78 0F 0C", "70 70 70 70 70 78 70 70 78 0F 0C",
      "4F 4F 4F 4F 4F 4F 4F 4F 40 0F 0E", "60 60 60 60 60 60 60 60 60 0F 0C",
      "1B 1B 1B 1B 1B 1F 1B 1B 1F 0F 0C", "39 39 39 39 39 38 39 39 38 1B 0C"}},
    {"monochrome", &SCHEMES_MONO,
     {"07 07 07 07 07 0F 07 07 0F 70 0F", "70 70 70 70 70 70 70 70 70 0F 0F",
      "70 70 70 70 70 70 70 70 70 0F 0F", "70 70 70 70 70 70 70 70 70 0F 0F",
      "70 70 70 70 70 70 70 70 70 0F 0F", "70 70 70 70 70 70 70 70 70 0F 0F",
      "70 70 70 70 70 70 70 70 70 0F 0F", "07 07 07 07 07 0F 07 07 0F 70 0F"}},
};

// Each byte is checked twice: once through scheme_attr, and once by indexing the flat table
// directly. The direct check uses a literal 11 rather than SCHEME_ROLES, so it pins the row stride
// independently of the constant.
TEST(ColourSchemes, EveryByteOfTheThreeTables) {
    for (const SchemeTableCase& c : SCHEME_TABLES) {
        for (int scheme = 0; scheme < SCHEME_COUNT; ++scheme) {
            std::vector<uint8_t> expected = parse_hex(c.rows[scheme]);
            // ASSERT rather than EXPECT: a row with the wrong count would make the loop below read
            // expected[role] past the end of the vector.
            ASSERT_EQ(expected.size(), static_cast<size_t>(SCHEME_ROLES));
            for (int role = 0; role < SCHEME_ROLES; ++role) {
                EXPECT_EQ(scheme_attr(c.table->data(), scheme, role), expected[role])
                    << c.name << " scheme " << scheme << " role " << role;
                // The flat layout: scheme s role r at byte s * 11 + r.
                EXPECT_EQ((*c.table)[scheme * 11 + role], expected[role]);
            }
        }
    }
}

TEST(ColourSchemes, MenuAttributeSets) {
    struct Case {
        const char* name;
        const MenuAttributes* set;
        const char* bytes;
    };
    const Case cases[] = {
        {"EGA/VGA", &MENU_ATTRS_EGA_VGA, "B9 B8 B8 0F BC 0C B7 00"},
        {"CGA", &MENU_ATTRS_CGA, "39 38 38 0F 3C 0C 37 00"},
        {"monochrome", &MENU_ATTRS_MONO, "07 0F 07 70 09 70 07 00"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> expected = parse_hex(c.bytes);
        // Vector equality also compares sizes, so a set holding more or fewer than the eight
        // listed bytes fails here too.
        EXPECT_EQ(std::vector<uint8_t>(c.set->begin(), c.set->end()), expected) << c.name;
    }
}

TEST(FrameChars, StylesAndTheDoubleLineDefault) {
    struct Case {
        int16_t style;
        const char* bytes;
    };
    // Styles 0 and 1 have their own rows. The style-2 double-line row also comes back for 3, 5 and
    // -1, so any style outside the shown sets falls back to it.
    const Case cases[] = {
        {0, "20 20 20 20 20 20 20 20 20"},
        {1, "DA C4 BF B3 C0 D9 C3 B4 C4"},
        {2, "C9 CD BB BA C8 BC C7 B6 C4"},
        {5, "C9 CD BB BA C8 BC C7 B6 C4"},
        {-1, "C9 CD BB BA C8 BC C7 B6 C4"},
        {3, "C9 CD BB BA C8 BC C7 B6 C4"},
    };
    for (const Case& c : cases) {
        const uint8_t* chars = frame_chars(c.style);
        std::vector<uint8_t> actual(chars, chars + FRAME_CHAR_COUNT);
        EXPECT_EQ(actual, parse_hex(c.bytes)) << "style " << c.style;
        // The byte after the FRAME_CHAR_COUNT characters must be 0, so the returned pointer can
        // also be read as a NUL-terminated string.
        EXPECT_EQ(chars[FRAME_CHAR_COUNT], 0) << "style " << c.style;
    }
}

}  // namespace
