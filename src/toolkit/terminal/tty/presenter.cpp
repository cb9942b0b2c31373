// The damage-only writer: video buffer cells to terminal bytes.
#include "toolkit/terminal/tty/presenter.h"

#include <algorithm>

#include "toolkit/terminal/screen/video_state.h"
#include "toolkit/terminal/tty/cp437.h"

namespace {

constexpr const char* SYNC_BEGIN = "\x1b[?2026h";
constexpr const char* SYNC_END = "\x1b[?2026l";
// A frame this small reaches the terminal in one piece (a typed character, a
// cursor move): it goes without the synchronized-output marks, which would
// more than double it.
constexpr size_t SYNC_MIN_FRAME = 64;

void append_number(std::string& out, int value) { out += std::to_string(value); }

// Cursor to (row, column), 0-based, by the shortest of: nothing, CR, CHA, CUP.
void move_cursor(PresenterState& state, std::string& out, int row, int column) {
    if (state.cursor_row == row && state.cursor_column == column) {
        return;
    }
    if (state.cursor_row == row) {
        if (column == 0) {
            out += '\r';
        } else {
            out += "\x1b[";
            append_number(out, column + 1);
            out += 'G';
        }
    } else if (state.cursor_row >= 0 && state.cursor_row + 1 == row && column == 0) {
        // Never at the terminal's bottom line, so the line feed cannot scroll.
        out += "\r\n";
    } else {
        out += "\x1b[";
        if (row != 0 || column != 0) {
            append_number(out, row + 1);
            if (column != 0) {
                out += ';';
                append_number(out, column + 1);
            }
        }
        out += 'H';
    }
    state.cursor_row = row;
    state.cursor_column = column;
}

constexpr const char* DEC_GRAPHICS_ON = "\x1b(0";
constexpr const char* DEC_GRAPHICS_OFF = "\x1b(B";

void append_glyph(PresenterState& state, std::string& out, uint8_t character) {
    if (state.glyphs == GlyphSet::UTF8) {
        const Cp437Glyph& glyph = cp437_glyph(character);
        out.append(glyph.utf8, glyph.length);
        return;
    }
    char dec = state.glyphs == GlyphSet::DEC ? cp437_dec_graphics(character) : 0;
    if (dec != 0) {
        if (!state.dec_graphics) {
            out += DEC_GRAPHICS_ON;
            state.dec_graphics = true;
        }
        out += dec;
        return;
    }
    if (state.dec_graphics) {
        out += DEC_GRAPHICS_OFF;
        state.dec_graphics = false;
    }
    out += cp437_ascii(character);
}

bool glyph_maybe_wide(const PresenterState& state, uint8_t character) {
    return state.glyphs == GlyphSet::UTF8 && cp437_glyph(character).maybe_wide;
}

size_t glyph_length(const PresenterState& state, uint8_t character) {
    return state.glyphs == GlyphSet::UTF8 ? cp437_glyph(character).length : 1;
}

// Bytes of the cursor move from the current position to `column` on the same row.
size_t move_cost(int column) {
    if (column == 0) {
        return 1;
    }
    return 3 + std::to_string(column + 1).size();
}

// When the cursor stands a few cells left of the next change on the same row,
// writing those unchanged cells again can be shorter than moving over them. That
// holds when they are narrow glyphs in the rendition the terminal already has.
void skip_or_rewrite_gap(const FrameSource& frame, PresenterState& state, std::string& out,
                         int row, int column) {
    if (state.cursor_row != row || state.cursor_column < 0 || state.cursor_column >= column ||
        !state.rendition_known) {
        return;
    }
    size_t cost = 0;
    for (int c = state.cursor_column; c < column; ++c) {
        ScreenCell cell = frame.cells[row * SCREEN_COLUMNS + c];
        if (glyph_maybe_wide(state, cell_char(cell)) ||
            attr_rendition(cell_attr(cell), frame.bright_background, state.colour_mode) !=
                state.rendition) {
            return;
        }
        cost += glyph_length(state, cell_char(cell));
    }
    if (cost > move_cost(column)) {
        return;
    }
    for (int c = state.cursor_column; c < column; ++c) {
        append_glyph(state, out, cell_char(frame.cells[row * SCREEN_COLUMNS + c]));
    }
    state.cursor_column = column;
}

void put_cell(const FrameSource& frame, PresenterState& state, std::string& out, int row,
              int column) {
    ScreenCell cell = frame.cells[row * SCREEN_COLUMNS + column];
    skip_or_rewrite_gap(frame, state, out, row, column);
    move_cursor(state, out, row, column);
    Rendition want = attr_rendition(cell_attr(cell), frame.bright_background, state.colour_mode);
    append_sgr(out, state.rendition, state.rendition_known, want, state.colour_mode);
    state.rendition = want;
    state.rendition_known = true;
    append_glyph(state, out, cell_char(cell));
    // After the last column (autowrap is off) and after a glyph some fonts draw
    // two columns wide, the column is not certain; the next cell positions again.
    if (column + 1 >= SCREEN_COLUMNS || glyph_maybe_wide(state, cell_char(cell))) {
        state.cursor_column = -1;
    } else {
        state.cursor_column = column + 1;
    }
}

bool cursor_on_screen(const FrameSource& frame) {
    return frame.cursor.row < frame.rows && frame.cursor.column < SCREEN_COLUMNS &&
           (frame.cursor.start_line & 0x20) == 0;
}

uint8_t cursor_style(const CursorState& cursor) {
    // The tall overwrite cursor covers more than half the cell.
    return cursor.start_line * 2 < cursor.end_line + 1 ? CURSOR_STYLE_BLOCK : CURSOR_STYLE_UNDERLINE;
}

// Cursor position, shape and visibility after the cells.
void place_cursor(const FrameSource& frame, PresenterState& state, std::string& out) {
    bool known = state.cursor_known;
    state.cursor_known = true;
    if (!cursor_on_screen(frame)) {
        if (state.cursor_visible || !known) {
            out += "\x1b[?25l";
            state.cursor_visible = false;
        }
        return;
    }
    move_cursor(state, out, frame.cursor.row, frame.cursor.column);
    uint8_t style = cursor_style(frame.cursor);
    if (style != state.cursor_style || !known) {
        out += "\x1b[";
        append_number(out, style);
        out += " q";
        state.cursor_style = style;
    }
    if (!state.cursor_visible || !known) {
        out += "\x1b[?25h";
        state.cursor_visible = true;
    }
}

bool cursor_needs_update(const FrameSource& frame, const PresenterState& state) {
    if (!state.cursor_known) {
        return true;
    }
    if (!cursor_on_screen(frame)) {
        return state.cursor_visible;
    }
    return !state.cursor_visible || state.cursor_row != frame.cursor.row ||
           state.cursor_column != frame.cursor.column ||
           state.cursor_style != cursor_style(frame.cursor);
}

void render_notice(const FrameSource& frame, PresenterState& state, std::string& out) {
    std::string notice = presenter_notice(frame.rows, state.term_rows, state.term_columns);
    out += SYNC_BEGIN;
    out += "\x1b[0m\x1b[2J\x1b[H\x1b[?25l";
    out += notice.substr(0, state.term_columns);
    out += SYNC_END;
    state.notice_shown = true;
    state.full_redraw = true;
    state.cursor_visible = false;
    state.cursor_row = -1;
    state.cursor_column = -1;
    state.rendition = RENDITION_RESET;
    state.rendition_known = true;
}

}  // namespace

void presenter_reset(PresenterState& state, ColourMode mode, GlyphSet glyphs, uint16_t term_rows,
                     uint16_t term_columns) {
    state = PresenterState{};
    state.colour_mode = mode;
    state.glyphs = glyphs;
    state.term_rows = term_rows;
    state.term_columns = term_columns;
    state.full_redraw = true;
    state.cursor_row = -1;
    state.cursor_column = -1;
    // The set-up hid the cursor; the rest of the terminal's state is unknown.
    state.cursor_visible = false;
    state.cursor_known = true;
}

void presenter_resize(PresenterState& state, uint16_t term_rows, uint16_t term_columns) {
    state.term_rows = term_rows;
    state.term_columns = term_columns;
    state.full_redraw = true;
    state.notice_shown = false;
    state.cursor_known = false;
}

FrameSource frame_source_from_video() {
    FrameSource frame{};
    frame.cells = g_video.cells;
    frame.rows = g_video.rows;
    frame.bright_background = g_video.bright_background;
    frame.cursor = CursorState{g_video.cursor_row, g_video.cursor_column, g_video.cursor_start,
                               g_video.cursor_end};
    return frame;
}

std::string presenter_notice(uint16_t rows, uint16_t term_rows, uint16_t term_columns) {
    return "Romwright needs a terminal of " + std::to_string(SCREEN_COLUMNS) + " x " +
           std::to_string(rows) + "; this one is " + std::to_string(term_columns) + " x " +
           std::to_string(term_rows) + ". Please enlarge it.";
}

void presenter_render(const FrameSource& source, PresenterState& state, std::string& out) {
    FrameSource frame = source;
    frame.rows = std::min<uint16_t>(frame.rows, SCREEN_MAX_ROWS);
    if (state.term_columns < SCREEN_COLUMNS || state.term_rows < frame.rows) {
        if (!state.notice_shown) {
            render_notice(frame, state, out);
        }
        return;
    }
    bool full = state.full_redraw || state.shown_rows != frame.rows;
    int cells = frame.rows * SCREEN_COLUMNS;
    bool any_cell = full;
    for (int i = 0; i < cells && !any_cell; ++i) {
        any_cell = frame.cells[i] != state.shown[i];
    }
    if (!any_cell && !cursor_needs_update(frame, state)) {
        return;
    }

    size_t frame_start = out.size();
    if (full) {
        // A blank terminal in default colours: the part of a larger terminal
        // outside the logical screen stays that way.
        out += "\x1b[0m\x1b[2J";
        state.rendition = RENDITION_RESET;
        state.rendition_known = true;
        state.cursor_row = -1;
        state.cursor_column = -1;
        state.full_redraw = false;
        state.notice_shown = false;
        state.shown_rows = frame.rows;
    }
    if (any_cell) {
        for (int row = 0; row < frame.rows; ++row) {
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                int i = row * SCREEN_COLUMNS + column;
                if (full || frame.cells[i] != state.shown[i]) {
                    put_cell(frame, state, out, row, column);
                    state.shown[i] = frame.cells[i];
                }
            }
        }
    }
    // The terminal's ASCII set again after each frame, so that nothing written
    // between frames, nor the shell after a stop, comes out as line drawing.
    if (state.dec_graphics) {
        out += DEC_GRAPHICS_OFF;
        state.dec_graphics = false;
    }
    place_cursor(frame, state, out);
    if (out.size() - frame_start > SYNC_MIN_FRAME) {
        out.insert(frame_start, SYNC_BEGIN);
        out += SYNC_END;
    }
}
