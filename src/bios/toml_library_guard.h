#pragma once
// A guard in front of the TOML library. Its character classes (3.3.0) have a
// hole: a few non-ASCII characters, when the parser asks whether they are
// white space, run into code that the library marks as unreachable, which is
// undefined behaviour. The parser asks that of characters outside strings and
// comments, after a backslash in a multi-line basic string, and of the
// characters that follow a line-ending backslash there, up to the first that
// it does not take for white space. So the text is first
// read with those characters masked by ones the library can classify (which
// gives the library's own verdict on everything else), and only a text whose
// masked form is good TOML, where the strings are known, is looked at for the
// places inside strings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct TomlHazard {
    size_t offset;        // of the character's first byte
    uint32_t line;        // 1-based
    char32_t character;
};

// True when c is one of the characters the library cannot classify.
bool toml_library_cannot_classify(char32_t c);

// text with every such character replaced by one of the private use area
// (U+E000 on), each its own; any is set when one was replaced. Lines and
// columns stay where they were.
std::string toml_mask_hazards(std::string_view text, bool& any);

// The masked characters in a message about the masked text put back.
std::string toml_unmask(std::string_view text);

// The first place in a text that is good TOML where the library would classify
// such a character; false when there is none.
bool find_toml_hazard(std::string_view text, TomlHazard& hazard);
