#pragma once
// The presenter: turns the video buffer into the bytes a terminal needs to show
// it. It keeps a copy of what the terminal shows and sends only changed cells,
// moving the cursor the shortest way and changing only the colours that differ,
// erasing runs of blanks where that is shorter than writing them, each frame of
// more than a few hundred bytes wrapped in synchronized-output marks. A blank
// shows only its background, so blanks and erases keep whatever foreground the
// terminal has, unless the cursor stands on the blank (a terminal draws its
// cursor in the cell's foreground) or the next cell drawn on the same
// background needs a foreground anyway. The renderer is a pure function of the
// frame and the presenter state, so it is tested without a terminal.
#include <cstdint>
#include <string>

#include "toolkit/terminal/tty/presenter_colour.h"
#include "toolkit/terminal/screen/screen_cell.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/screen/video_buffer.h"

// How characters reach the terminal: UTF-8; ASCII stand-ins; or ASCII with the
// frames, shades and a few symbols from the DEC special graphics set (a
// VT100-class terminal without UTF-8).
enum class GlyphSet : uint8_t { UTF8, ASCII, DEC };

// What one frame shows: the logical screen (80 columns) and its cursor.
struct FrameSource {
    const ScreenCell* cells;
    uint16_t rows;
    bool bright_background;  // attribute bit 7: bright background, else blink
    CursorState cursor;      // shown at (row, column) when on the screen and not disabled
};

// What the terminal shows, as far as the presenter knows.
struct PresenterState {
    ColourMode colour_mode;
    GlyphSet glyphs;
    uint16_t term_rows;      // the terminal's size
    uint16_t term_columns;
    bool full_redraw;        // next frame: clear the terminal and send every cell
    bool notice_shown;       // the terminal-too-small notice is up
    uint16_t shown_rows;     // rows of the logical screen last drawn
    ScreenCell shown[VIDEO_CELLS];
    // The terminal shows the blank of shown[] in another foreground than its
    // attribute's: a blank's foreground cannot be seen, so it was not sent.
    bool ink_loose[VIDEO_CELLS];
    int cursor_row;          // the terminal cursor; -1 unknown
    int cursor_column;       // -1 unknown (for instance after the last column)
    Rendition rendition;     // the terminal's current SGR rendition
    bool rendition_known;
    bool cursor_visible;
    uint8_t cursor_style;    // DECSCUSR value last sent; 0 none yet
    bool dec_graphics;       // G0 is the DEC special graphics set (GlyphSet::DEC)
    bool cursor_known;       // false: visibility and shape are sent again whatever
                             // the terminal had (after a resize, stop or continue)
    bool colour_erase;       // the terminal has ECH and EL and fills what they erase
                             // with the current background; false after a reset
};

// The DECSCUSR styles used: a blinking block for the tall (overwrite) cursor and
// a blinking underline for the low one, like the PC's hardware cursor.
constexpr uint8_t CURSOR_STYLE_BLOCK = 1;
constexpr uint8_t CURSOR_STYLE_UNDERLINE = 3;

// A fresh state for a terminal of the given size: the first frame redraws fully.
void presenter_reset(PresenterState& state, ColourMode mode, GlyphSet glyphs, uint16_t term_rows,
                     uint16_t term_columns);
// The terminal changed size, or was given back and set up again around a stop:
// the next frame redraws fully (or shows the notice), the cursor's visibility
// and shape included.
void presenter_resize(PresenterState& state, uint16_t term_rows, uint16_t term_columns);
// The frame the video buffer holds now.
FrameSource frame_source_from_video();
// Appends the bytes that bring the terminal from what it shows to the frame and
// records the frame as shown. Nothing is appended when nothing changed. A
// terminal smaller than 80 x rows gets a one-line notice instead, once per size.
void presenter_render(const FrameSource& frame, PresenterState& state, std::string& out);
// The notice shown while the terminal is smaller than the screen.
std::string presenter_notice(uint16_t rows, uint16_t term_rows, uint16_t term_columns);
