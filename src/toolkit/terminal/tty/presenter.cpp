// The damage-only writer: video buffer cells to terminal bytes.
#include "toolkit/terminal/tty/presenter.h"

#include <algorithm>

#include "toolkit/terminal/screen/video_state.h"
#include "toolkit/terminal/tty/cp437.h"

namespace {

constexpr const char* SYNC_BEGIN = "\x1b[?2026h";
constexpr const char* SYNC_END = "\x1b[?2026l";
// A frame up to this size goes without the synchronized-output marks. It leaves
// in one write(), far below what a pty or an ssh packet carries at once, so the
// terminal reads and parses it whole before it draws: a moved highlight, a
// changed help text, a typed character. The marks (16 bytes) are kept for the
// larger frames that can reach the terminal in several reads.
constexpr size_t SYNC_MIN_FRAME = 256;

constexpr const char* DEC_GRAPHICS_ON = "\x1b(0";
constexpr const char* DEC_GRAPHICS_OFF = "\x1b(B";

void append_number(std::string& out, int value) { out += std::to_string(value); }

// CSI n <final>, the parameter left out when it is 1 (the default of the cursor
// moves, CHA and ECH).
std::string csi(int n, char final) {
    std::string text = "\x1b[";
    if (n != 1) {
        append_number(text, n);
    }
    text += final;
    return text;
}

ScreenCell frame_cell(const FrameSource& frame, int row, int column) {
    return frame.cells[row * SCREEN_COLUMNS + column];
}

void append_glyph(GlyphSet glyphs, bool& dec_graphics, std::string& out, uint8_t character) {
    if (glyphs == GlyphSet::UTF8) {
        const Cp437Glyph& glyph = cp437_glyph(character);
        out.append(glyph.utf8, glyph.length);
        return;
    }
    char dec = glyphs == GlyphSet::DEC ? cp437_dec_graphics(character) : 0;
    if (dec != 0) {
        if (!dec_graphics) {
            out += DEC_GRAPHICS_ON;
            dec_graphics = true;
        }
        out += dec;
        return;
    }
    if (dec_graphics) {
        out += DEC_GRAPHICS_OFF;
        dec_graphics = false;
    }
    out += cp437_ascii(character);
}

bool glyph_maybe_wide(const PresenterState& state, uint8_t character) {
    return state.glyphs == GlyphSet::UTF8 && cp437_glyph(character).maybe_wide;
}

// The character reaches the terminal as a plain ASCII space.
bool glyph_is_space(const PresenterState& state, uint8_t character) {
    if (state.glyphs == GlyphSet::UTF8) {
        const Cp437Glyph& glyph = cp437_glyph(character);
        return glyph.length == 1 && glyph.utf8[0] == ' ';
    }
    if (state.glyphs == GlyphSet::DEC && cp437_dec_graphics(character) != 0) {
        return false;
    }
    return cp437_ascii(character) == ' ';
}

Rendition cell_rendition(const FrameSource& frame, const PresenterState& state, ScreenCell cell) {
    return attr_rendition(cell_attr(cell), frame.bright_background, state.colour_mode);
}

bool cursor_on_screen(const FrameSource& frame) {
    return frame.cursor.row < frame.rows && frame.cursor.column < SCREEN_COLUMNS &&
           (frame.cursor.start_line & 0x20) == 0;
}

// What a blank shows of a rendition: the background, and blink, which on the
// Linux console is the bright background. Foreground and bold (the 8-colour
// form of a bright foreground) are its ink.
bool same_paper(const Rendition& a, const Rendition& b) {
    return a.bg == b.bg && a.blink == b.blink;
}

bool same_ink(const Rendition& a, const Rendition& b) { return a.fg == b.fg && a.bold == b.bold; }

// A cell whose ink cannot be seen: a blank with no cursor on it (a terminal
// draws its cursor in the colour of the cell's foreground).
bool ink_free(const FrameSource& frame, const PresenterState& state, int row, int column) {
    return glyph_is_space(state, cell_char(frame_cell(frame, row, column))) &&
           !(cursor_on_screen(frame) && frame.cursor.row == row && frame.cursor.column == column);
}

// The cell as the terminal now shows it, drawn in `drawn`.
void record_cell(const FrameSource& frame, PresenterState& state, int row, int column,
                 const Rendition& drawn) {
    ScreenCell cell = frame_cell(frame, row, column);
    state.shown[row * SCREEN_COLUMNS + column] = cell;
    state.ink_loose[row * SCREEN_COLUMNS + column] =
        !same_ink(drawn, cell_rendition(frame, state, cell));
}

// The shortest move along one row, from `from` (-1: not known) to `to`: a CR,
// CHA, or a relative CUF / CUB.
std::string horizontal_move(int from, int to) {
    if (from == to) {
        return "";
    }
    std::string best = to == 0 ? std::string("\r") : csi(to + 1, 'G');
    if (from >= 0) {
        std::string relative = to > from ? csi(to - from, 'C') : csi(from - to, 'D');
        if (relative.size() < best.size()) {
            best = relative;
        }
    }
    return best;
}

// The shortest move between rows keeping the column: line feeds or CUD down,
// CUU up. The target row is on the logical screen, never below the terminal's
// last line, so a line feed cannot scroll; output processing is off, so it
// adds no carriage return.
std::string vertical_move(int from, int to) {
    if (to > from) {
        std::string down = csi(to - from, 'B');
        return size_t(to - from) < down.size() ? std::string(size_t(to - from), '\n') : down;
    }
    return to < from ? csi(from - to, 'A') : std::string();
}

// Writing the unchanged cells between the cursor and `column` on its row again,
// which can be shorter than moving over them. Possible when they are narrow
// glyphs in the rendition the terminal already has (blanks without a cursor on
// the background it has); `dec_graphics` follows the character-set switches
// the text makes.
bool gap_rewrite(const FrameSource& frame, const PresenterState& state, int row, int column,
                 std::string& text, bool& dec_graphics) {
    if (state.cursor_row != row || state.cursor_column < 0 || state.cursor_column >= column ||
        !state.rendition_known) {
        return false;
    }
    for (int c = state.cursor_column; c < column; ++c) {
        ScreenCell cell = frame_cell(frame, row, c);
        Rendition rendition = cell_rendition(frame, state, cell);
        bool fits = ink_free(frame, state, row, c) ? same_paper(rendition, state.rendition)
                                                   : rendition == state.rendition;
        if (glyph_maybe_wide(state, cell_char(cell)) || !fits) {
            return false;
        }
    }
    dec_graphics = state.dec_graphics;
    for (int c = state.cursor_column; c < column; ++c) {
        append_glyph(state.glyphs, dec_graphics, text, cell_char(frame_cell(frame, row, c)));
    }
    return true;
}

// Cursor to (row, column), 0-based, by the shortest way: nothing, CUP, a move
// relative to where the cursor is (CR, line feeds, CHA, CUF, CUB, CUD, CUU), or
// the row's unchanged cells written again.
void move_cursor(const FrameSource& frame, PresenterState& state, std::string& out, int row,
                 int column) {
    if (state.cursor_row == row && state.cursor_column == column) {
        return;
    }
    std::string best = "\x1b[";
    if (row != 0 || column != 0) {
        append_number(best, row + 1);
        if (column != 0) {
            best += ';';
            append_number(best, column + 1);
        }
    }
    best += 'H';
    bool dec_graphics = state.dec_graphics;
    bool rewrite = false;
    if (state.cursor_row >= 0) {
        std::string across = horizontal_move(state.cursor_column, column);
        std::string down = vertical_move(state.cursor_row, row);
        // A carriage return goes before the line feeds: CR LF.
        std::string relative = across == "\r" ? across + down : down + across;
        if (relative.size() < best.size()) {
            best = relative;
        }
        std::string text;
        bool text_dec = false;
        if (gap_rewrite(frame, state, row, column, text, text_dec) && text.size() <= best.size()) {
            best = text;
            dec_graphics = text_dec;
            rewrite = true;
        }
    }
    if (rewrite) {
        for (int c = state.cursor_column; c < column; ++c) {
            record_cell(frame, state, row, c, state.rendition);
        }
    }
    out += best;
    state.dec_graphics = dec_graphics;
    state.cursor_row = row;
    state.cursor_column = column;
}

// Whether the terminal must be told about the cell. A blank with no cursor on
// it is changed only when the terminal shows no blank there or another
// background; any other cell when it differs from what was drawn, or was drawn
// as a blank in another foreground.
bool cell_changed(const FrameSource& frame, const PresenterState& state, bool full, int row,
                  int column) {
    if (full) {
        return true;
    }
    int index = row * SCREEN_COLUMNS + column;
    ScreenCell now = frame_cell(frame, row, column);
    ScreenCell was = state.shown[index];
    if (!ink_free(frame, state, row, column)) {
        return now != was || state.ink_loose[index];
    }
    return !glyph_is_space(state, cell_char(was)) ||
           !same_paper(cell_rendition(frame, state, now), cell_rendition(frame, state, was));
}

void set_rendition(PresenterState& state, std::string& out, const Rendition& want) {
    append_sgr(out, state.rendition, state.rendition_known, want, state.colour_mode);
    state.rendition = want;
    state.rendition_known = true;
}

// A blank without a cursor on the given background.
bool blank_in(const FrameSource& frame, const PresenterState& state, int row, int column,
              const Rendition& paper) {
    return ink_free(frame, state, row, column) &&
           same_paper(cell_rendition(frame, state, frame_cell(frame, row, column)), paper);
}

// The rendition for blanks on `paper` whose ink cannot be seen, the next cell
// to draw after them at (row, column): the terminal's own when it has that
// paper already; else that paper with the ink of the first cell drawn later
// that shows ink, when no other paper comes before it (its colour change then
// goes out in the same sequence); else the paper with the terminal's ink.
Rendition blank_rendition(const FrameSource& frame, const PresenterState& state, bool full,
                          int row, int column, const Rendition& paper) {
    Rendition keep = state.rendition_known ? state.rendition : RENDITION_RESET;
    if (state.rendition_known && same_paper(keep, paper)) {
        return keep;
    }
    keep.bg = paper.bg;
    keep.blink = paper.blink;
    for (int r = row, c = column; r < frame.rows; ++r, c = 0) {
        for (; c < SCREEN_COLUMNS; ++c) {
            if (!cell_changed(frame, state, full, r, c)) {
                continue;
            }
            Rendition next = cell_rendition(frame, state, frame_cell(frame, r, c));
            if (!same_paper(next, paper)) {
                return keep;
            }
            if (!ink_free(frame, state, r, c)) {
                return next;
            }
        }
    }
    return keep;
}

// A run of changed blanks in one rendition from (row, column) is erased with
// ECH (or EL when it reaches the terminal's right edge) when that is shorter
// than writing the blanks, counting the move past the run that the erase,
// which leaves the cursor where it is, needs when more changes follow on the
// row. When the cursor stands on the row before the run with only blanks of
// the same rendition between, the erase starts at the cursor and spares the
// move. The terminal fills erased cells with the current background, so the
// background is set first; blanks that blink are written out, as an erase
// keeps no blink. Returns the column after the erased cells, or `column` when
// nothing was erased.
int erase_blanks(const FrameSource& frame, PresenterState& state, std::string& out, bool full,
                 int row, int column) {
    if (!state.colour_erase) {
        return column;
    }
    Rendition want = cell_rendition(frame, state, frame_cell(frame, row, column));
    if (want.blink || !blank_in(frame, state, row, column, want)) {
        return column;
    }
    int start = column;
    if (state.cursor_row == row && state.cursor_column >= 0 && state.cursor_column < column) {
        start = state.cursor_column;
        for (int c = start; c < column; ++c) {
            if (!blank_in(frame, state, row, c, want)) {
                start = column;
                break;
            }
        }
    }
    // `end`: after the last changed blank of the run; `reach`: after its last
    // blank, changed or not (those unchanged show the same blank already).
    int end = column;
    int reach = column;
    for (int c = column; c < SCREEN_COLUMNS && blank_in(frame, state, row, c, want); ++c) {
        reach = c + 1;
        if (cell_changed(frame, state, full, row, c)) {
            end = c + 1;
        }
    }
    int next = -1;
    for (int c = end; c < SCREEN_COLUMNS && next < 0; ++c) {
        if (cell_changed(frame, state, full, row, c)) {
            next = c;
        }
    }
    bool to_edge = reach == SCREEN_COLUMNS && state.term_columns == SCREEN_COLUMNS;
    std::string erase = to_edge ? std::string("\x1b[K") : csi(end - start, 'X');
    size_t erase_cost = erase.size() + (next >= 0 ? horizontal_move(start, next).size() : 0);
    size_t write_cost = size_t(end - column) + (state.dec_graphics ? 3 : 0) +
                        (next >= 0 ? horizontal_move(end, next).size() : 0);
    if (start < column) {
        write_cost += std::min<size_t>(column - start, horizontal_move(start, column).size());
    }
    if (erase_cost >= write_cost) {
        return column;
    }
    move_cursor(frame, state, out, row, start);
    Rendition drawn = blank_rendition(frame, state, full, row, end, want);
    set_rendition(state, out, drawn);
    out += erase;
    // EL erases the unchanged blanks up to the edge as well.
    for (int c = start; c < (to_edge ? reach : end); ++c) {
        record_cell(frame, state, row, c, drawn);
    }
    return end;
}

void put_cell(const FrameSource& frame, PresenterState& state, std::string& out, bool full,
              int row, int column) {
    ScreenCell cell = frame_cell(frame, row, column);
    move_cursor(frame, state, out, row, column);
    Rendition drawn = cell_rendition(frame, state, cell);
    if (ink_free(frame, state, row, column)) {
        drawn = blank_rendition(frame, state, full, row, column + 1, drawn);
    }
    set_rendition(state, out, drawn);
    record_cell(frame, state, row, column, drawn);
    append_glyph(state.glyphs, state.dec_graphics, out, cell_char(cell));
    // After the last column (autowrap is off) and after a glyph some fonts draw
    // two columns wide, the column is not certain; the next cell positions again.
    if (column + 1 >= SCREEN_COLUMNS || glyph_maybe_wide(state, cell_char(cell))) {
        state.cursor_column = -1;
    } else {
        state.cursor_column = column + 1;
    }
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
    move_cursor(frame, state, out, frame.cursor.row, frame.cursor.column);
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
        any_cell = cell_changed(frame, state, false, i / SCREEN_COLUMNS, i % SCREEN_COLUMNS);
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
            for (int column = 0; column < SCREEN_COLUMNS;) {
                if (!cell_changed(frame, state, full, row, column)) {
                    ++column;
                    continue;
                }
                int after = erase_blanks(frame, state, out, full, row, column);
                if (after > column) {
                    column = after;
                    continue;
                }
                put_cell(frame, state, out, full, row, column);
                ++column;
            }
        }
    }
    place_cursor(frame, state, out);
    // The terminal's ASCII set again after each frame, so that nothing written
    // between frames, nor the shell after a stop, comes out as line drawing.
    if (state.dec_graphics) {
        out += DEC_GRAPHICS_OFF;
        state.dec_graphics = false;
    }
    if (out.size() - frame_start > SYNC_MIN_FRAME) {
        out.insert(frame_start, SYNC_BEGIN);
        out += SYNC_END;
    }
}
