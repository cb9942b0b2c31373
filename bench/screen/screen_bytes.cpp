// How many bytes the presenter sends to the terminal, in 16-colour mode, for
// three typical changes of a menu screen, each next to its target: one cell (a
// character typed into an entry field, the cursor one cell on), a one-row
// highlight of 45 cells moving to the next row, and a full repaint. Counts
// bytes only; no timing.
#include <cstdio>
#include <string>

#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/frame_chars.h"
#include "toolkit/terminal/tty/presenter.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_output.h"
#include "toolkit/terminal/display/screen_setup.h"

#include "figure_line.h"

namespace {

constexpr int MENU_ROW = 6;
constexpr int MENU_COLUMN = 17;
constexpr int MENU_WIDTH = 45;
const char* const MENU_LINES[] = {
    " Verify Flash Memory Area with a File        ",
    " Save FLASH Memory Area to a File            ",
    " Update FLASH Memory Area from a File        ",
    " Exit Program                                ",
};

void draw_frame(int row, int column, int height, int width, uint8_t attr) {
    const uint8_t* f = frame_chars(2);
    screen_fill(f[FRAME_TOP_LEFT], attr, 1, row, column);
    screen_fill(f[FRAME_HORIZONTAL], attr, width - 2, row, column + 1);
    screen_fill(f[FRAME_TOP_RIGHT], attr, 1, row, column + width - 1);
    for (int r = row + 1; r < row + height - 1; ++r) {
        screen_fill(f[FRAME_VERTICAL], attr, 1, r, column);
        screen_fill(f[FRAME_VERTICAL], attr, 1, r, column + width - 1);
    }
    screen_fill(f[FRAME_BOTTOM_LEFT], attr, 1, row + height - 1, column);
    screen_fill(f[FRAME_HORIZONTAL], attr, width - 2, row + height - 1, column + 1);
    screen_fill(f[FRAME_BOTTOM_RIGHT], attr, 1, row + height - 1, column + width - 1);
}

// A screen like the program's main menu: status line, background, a framed
// window with four lines, the first highlighted.
void draw_menu_screen() {
    const uint8_t* schemes = screen_config().scheme_table;
    screen_fill(' ', screen_config().status_attribute, 80, 0, 0);
    screen_put_text("Romwright R3.0", 14, 0, 1, screen_config().status_attribute);
    screen_put_text("F1=Help", 7, 0, 72, screen_config().status_attribute);
    screen_fill_rows(0xB0, 1, 0, 80, 23, scheme_attr(schemes, 0, ROLE_WINDOW));
    screen_fill(' ', scheme_attr(schemes, 0, ROLE_FRAME), 80, 24, 0);
    screen_fill_rows(' ', MENU_ROW - 2, MENU_COLUMN - 2, MENU_WIDTH + 4, 8,
                     scheme_attr(schemes, 6, ROLE_WINDOW));
    draw_frame(MENU_ROW - 2, MENU_COLUMN - 2, 8, MENU_WIDTH + 4, scheme_attr(schemes, 6, ROLE_FRAME));
    screen_put_text(" MAIN MENU ", 11, MENU_ROW - 2, 34, scheme_attr(schemes, 6, ROLE_TITLE));
    for (int i = 0; i < 4; ++i) {
        uint8_t attr = i == 0 ? scheme_attr(schemes, 6, ROLE_FOCUS_BAR)
                              : scheme_attr(schemes, 6, ROLE_VALUE);
        screen_put_text(MENU_LINES[i], MENU_WIDTH, MENU_ROW + i, MENU_COLUMN, attr);
    }
}

size_t flush_bytes(PresenterState& state) {
    std::string bytes;
    presenter_render(frame_source_from_video(), state, bytes);
    return bytes.size();
}

void report(const char* what, size_t bytes, size_t target, const char* mode) {
    std::printf("%-52s %6zu bytes   target <= %5zu   %s\n", what, bytes, target,
                bytes <= target ? "ok" : "OVER");
    std::fputs(figure_line(figure_text("terminal bytes, %s: %s", mode, what), figure_text("%zu", bytes),
                           figure_text("at most %zu", target), bytes <= target).c_str(), stdout);
}

// The bytes one typed character costs in a colour mode: the menu screen drawn
// and shown, then 'K' typed into the field with the cursor one cell on.
size_t one_cell_bytes(ColourMode mode) {
    screen_state_reset();
    if (screen_init_headless(25) != 0) return 0;
    PresenterState state;
    presenter_reset(state, mode, GlyphSet::UTF8, 25, 80);
    draw_menu_screen();
    const uint8_t field = scheme_attr(screen_config().scheme_table, 6, ROLE_CUR_VALUE);
    screen_fill(' ', field, 20, 16, 30);
    cursor_move(16, 30);
    flush_bytes(state);
    screen_put_text("K", 1, 16, 30, field);
    cursor_move(16, 31);
    std::string bytes;
    presenter_render(frame_source_from_video(), state, bytes);
    return bytes.size();
}

}  // namespace

int main() {
    screen_state_reset();
    if (screen_init_headless(25) != 0) {
        std::fprintf(stderr, "screen set-up failed\n");
        return 1;
    }
    PresenterState state;
    presenter_reset(state, ColourMode::COLOURS_16, GlyphSet::UTF8, 25, 80);
    draw_menu_screen();
    // An entry field below the menu, its cursor at the first cell.
    const uint8_t field = scheme_attr(screen_config().scheme_table, 6, ROLE_CUR_VALUE);
    screen_fill(' ', field, 20, 16, 30);
    cursor_move(16, 30);
    size_t full = flush_bytes(state);

    // A character typed into the field: it appears, the cursor moves on.
    screen_put_text("K", 1, 16, 30, field);
    cursor_move(16, 31);
    size_t one_cell = flush_bytes(state);

    // The menu's focus bar moves down one line (the cursor parked meanwhile).
    cursor_hide();
    flush_bytes(state);
    const uint8_t* schemes = screen_config().scheme_table;
    screen_set_attr(scheme_attr(schemes, 6, ROLE_VALUE), MENU_WIDTH, MENU_ROW, MENU_COLUMN);
    screen_set_attr(scheme_attr(schemes, 6, ROLE_FOCUS_BAR), MENU_WIDTH, MENU_ROW + 1, MENU_COLUMN);
    size_t highlight = flush_bytes(state);

    size_t one_cell_24 = one_cell_bytes(ColourMode::COLOURS_24BIT);
    size_t one_cell_16 = one_cell_bytes(ColourMode::COLOURS_16);

    std::printf("presenter output, 16-colour mode, 80 x 25\n");
    report("one-cell change", one_cell, 32, "16 colours");
    report("one-row highlight of 45 cells moved down a row", highlight, 300, "16 colours");
    report("full repaint of a menu screen", full, 16 * 1024, "16 colours");
    std::printf("highlight move / full repaint: %.3f\n", double(highlight) / double(full));
    std::printf("presenter output, 24-bit colour mode, 80 x 25\n");
    report("one-cell change", one_cell_24, 32, "24-bit colour");
    std::printf("24-bit / 16-colour one-cell change: %.3f\n", double(one_cell_24) / double(one_cell_16));
    return 0;
}
