#pragma once
// Screens as pictures for tests: the headless video buffer rendered as text lines
// (code page 437 shown as the Unicode characters a PC would draw, so frames read
// as frames) and as an attribute map, for comparison with a small expected
// picture kept next to the test. Reads the buffer directly: no screen primitive
// runs, so no mouse calls or BIOS counts change.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A rectangle of the screen; height -1 runs to the last row, width -1 to column 79.
struct DumpRect {
    int row = 0;
    int column = 0;
    int height = -1;
    int width = -1;
};

// One UTF-8 line per row; NUL cells show as blanks, like on the terminal.
std::vector<std::string> screen_dump_text(DumpRect rect = {});
// One character per cell from the legend (attribute -> character); attributes
// missing from the legend show as '?'.
std::vector<std::string> screen_dump_attrs(const std::map<uint8_t, char>& legend,
                                           DumpRect rect = {});
// Two hex digits per cell, cells separated by blanks: "F9 F9 8F".
std::vector<std::string> screen_dump_attr_hex(DumpRect rect = {});
// The lines joined with line feeds, each between bars, for failure messages.
std::string screen_dump_picture(const std::vector<std::string>& lines);

// Success when the text (or the attribute map) of the rectangle equals the
// expected lines; the failure shows both pictures.
::testing::AssertionResult screen_text_is(const std::vector<std::string>& expected,
                                          DumpRect rect = {});
::testing::AssertionResult screen_attrs_are(const std::vector<std::string>& expected,
                                            const std::map<uint8_t, char>& legend,
                                            DumpRect rect = {});
