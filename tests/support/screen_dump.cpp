// Text and attribute pictures of the headless video buffer.
#include "screen_dump.h"

#include <cstdio>

#include "toolkit/terminal/tty/cp437.h"
#include "toolkit/terminal/screen/video_buffer.h"

namespace {

// Replaces a negative height or width with the rest of the screen from the rectangle's corner. Row
// 3 on 25 rows gives height 22, and column 70 gives width 10.
DumpRect resolve(DumpRect rect) {
    if (rect.height < 0) {
        rect.height = video_state().rows - rect.row;
    }
    if (rect.width < 0) {
        rect.width = SCREEN_COLUMNS - rect.column;
    }
    return rect;
}

template <typename CellFn>
std::vector<std::string> dump(DumpRect rect, CellFn fn) {
    rect = resolve(rect);
    std::vector<std::string> lines;
    for (int r = 0; r < rect.height; ++r) {
        std::string line;
        for (int c = 0; c < rect.width; ++c) {
            fn(line, video_load((rect.row + r) * SCREEN_COLUMNS + rect.column + c), c);
        }
        lines.push_back(line);
    }
    return lines;
}

::testing::AssertionResult compare(const std::vector<std::string>& expected,
                                   const std::vector<std::string>& actual) {
    // Equal lines succeed without building pictures; otherwise both sets of lines are rendered
    // through screen_dump_picture.
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected:\n"
                                         << screen_dump_picture(expected) << "actual:\n"
                                         << screen_dump_picture(actual);
}

}  // namespace

std::vector<std::string> screen_dump_text(DumpRect rect) {
    return dump(rect, [](std::string& line, ScreenCell cell, int) {
        // Appends the glyph's UTF-8 bytes by their length, so one cell may add several bytes to
        // the line.
        const Cp437Glyph& glyph = cp437_glyph(cell_char(cell));
        line.append(glyph.utf8, glyph.length);
    });
}

std::vector<std::string> screen_dump_attrs(const std::map<uint8_t, char>& legend, DumpRect rect) {
    return dump(rect, [&legend](std::string& line, ScreenCell cell, int) {
        auto found = legend.find(cell_attr(cell));
        line += found == legend.end() ? '?' : found->second;
    });
}

std::vector<std::string> screen_dump_attr_hex(DumpRect rect) {
    // The column index puts a blank before every cell but the first.
    return dump(rect, [](std::string& line, ScreenCell cell, int column) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", cell_attr(cell));
        if (column > 0) {
            line += ' ';
        }
        line += hex;
    });
}

std::string screen_dump_picture(const std::vector<std::string>& lines) {
    std::string picture;
    for (const std::string& line : lines) {
        picture += "|" + line + "|\n";
    }
    return picture;
}

::testing::AssertionResult screen_text_is(const std::vector<std::string>& expected,
                                          DumpRect rect) {
    return compare(expected, screen_dump_text(rect));
}

::testing::AssertionResult screen_attrs_are(const std::vector<std::string>& expected,
                                            const std::map<uint8_t, char>& legend,
                                            DumpRect rect) {
    return compare(expected, screen_dump_attrs(legend, rect));
}
