#pragma once
// A guard in front of the TOML library. Its character classes (3.3.0) have a
// hole: a few non-ASCII characters, when the parser asks whether they are
// white space, run into code that the library marks as unreachable, which is
// undefined behaviour. The parser asks that of characters outside strings and
// comments, after a backslash in a multi-line basic string, and at the start
// of the text that follows a line-ending backslash there. This finds the first
// such place, so that the reader refuses the description instead of handing
// it over.
#include <cstddef>
#include <cstdint>
#include <string_view>

struct TomlHazard {
    size_t offset;        // of the character's first byte
    uint32_t line;        // 1-based
    char32_t character;
};

// True when c is one of the characters the library cannot classify.
bool toml_library_cannot_classify(char32_t c);

// The first place in text where the library would classify such a character;
// false when there is none.
bool find_toml_hazard(std::string_view text, TomlHazard& hazard);
