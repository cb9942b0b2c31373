// Cell primitives cut at the screen's edges.
#include "toolkit/forms/paint_clip.h"

#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_output.h"

namespace {

// The part of a run of count cells from (row, column) that lies on the
// screen: false when nothing does. `skipped` is the cells cut at the left.
bool clip_run(int row, int& column, int& count, int& skipped) {
    skipped = 0;
    // An empty run or a row off the screen draws nothing.
    if (count <= 0 || row < 0 || row >= screen_rows()) return false;
    // Example: column -3, count 10: skipped 3, count 7, column 0.
    if (column < 0) {
        skipped = -column;
        count += column;
        column = 0;
    }
    // The run is cut at the right edge; a run that starts past it ends with count <= 0 and false.
    if (column + count > SCREEN_COLUMNS) count = SCREEN_COLUMNS - column;
    return count > 0;
}

}  // namespace

int16_t screen_rows() { return static_cast<int16_t>(screen_config().rows); }

void clip_put_text(const char* text, int count, int row, int column, int attribute) {
    int skipped;
    // The text pointer moves on by the cut cells so the visible cells still show their own
    // characters; fills and attributes are uniform and ignore the cut.
    if (clip_run(row, column, count, skipped)) screen_put_text(text + skipped, count, row, column, attribute);
}

void clip_fill(int character, int attribute, int count, int row, int column) {
    int skipped;
    if (clip_run(row, column, count, skipped)) screen_fill(character, attribute, count, row, column);
}

void clip_set_attr(int attribute, int count, int row, int column) {
    int skipped;
    if (clip_run(row, column, count, skipped)) screen_set_attr(attribute, count, row, column);
}

void clip_fill_rows(int character, int row, int column, int width, int height, int attribute) {
    for (int r = 0; r < height; ++r) clip_fill(character, attribute, width, row + r, column);
}

void clip_set_attr_rows(int attribute, int row, int column, int width, int height) {
    for (int r = 0; r < height; ++r) clip_set_attr(attribute, width, row + r, column);
}

void clip_read_rect(int row, int column, int height, int width, ScreenCell* buffer) {
    for (int r = 0; r < height; ++r) {
        ScreenCell* line = buffer + r * width;
        // Each buffer row, width cells in row-major order, is first set to blanks, so parts off
        // the screen read back as BLANK_CELL.
        for (int c = 0; c < width; ++c) line[c] = BLANK_CELL;
        int col = column, count = width, skipped;
        // Screen cells land at line + skipped, in the same position they would hold without the
        // cut.
        if (clip_run(row + r, col, count, skipped)) screen_read_rect(row + r, col, 1, count, line + skipped);
    }
}

void clip_write_rect(const ScreenCell* buffer, int row, int column, int height, int width) {
    for (int r = 0; r < height; ++r) {
        int col = column, count = width, skipped;
        if (clip_run(row + r, col, count, skipped))
            screen_write_rect(buffer + r * width + skipped, row + r, col, 1, count);
    }
}
