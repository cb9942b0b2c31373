#pragma once
// The in-memory video buffer and the display around it: the cells every screen
// primitive reads and writes, plus what a PC's display hardware would hold (video
// mode, hardware cursor, blink or bright backgrounds, rows of the text mode).
// On a terminal the presenter shows it; headless (tests) it is only memory.
//
// The "hardware" a screen set-up will find is chosen with video_buffer_configure:
// the terminal layer does it at term_open (a terminal is a VGA, one with only 8
// colours a CGA-class adapter, in mode 3), tests do it for any adapter and mode.
#include <cstdint>

#include "toolkit/terminal/screen/screen_cell.h"
#include "toolkit/terminal/screen/screen_config.h"

constexpr int VIDEO_CELLS = SCREEN_MAX_ROWS * SCREEN_COLUMNS;

struct VideoBuffer {
    ScreenCell cells[VIDEO_CELLS];  // page 0, row after row, 80 cells a row
    uint16_t rows;                  // rows of the current text mode: 25, 43 or 50
    uint8_t mode;                   // current video mode (BIOS data 0040:0049)
    AdapterClass adapter;           // what the adapter answers as
    bool mode3_settable;            // false: a mode 3 set leaves the mode unchanged
    uint16_t terminal_rows;         // rows the terminal offers: bounds the 43/50-row set-up
    uint16_t terminal_columns;      // columns the terminal offers
    uint16_t scan_lines;            // 350 or 400 selected for the next mode set; 0 default
    uint16_t mode_scan_lines;       // scan lines of the current mode
    bool bright_background;         // attribute bit 7: bright background (true) or blink
    uint8_t cursor_row;             // hardware cursor of page 0
    uint8_t cursor_column;
    uint8_t cursor_start;           // cursor shape: start and end scan line
    uint8_t cursor_end;
};

// The video buffer as it stands. Other layers read it only here; the screen
// module's own files change it (video_state.h).
const VideoBuffer& video_state();

// A VGA in mode 3 on an 80 x 50 terminal, 25 rows of blanks in 07h.
void video_buffer_reset();

// The display the next screen set-up finds. terminal_rows also bounds the rows of
// the 43/50-row set-up (50 when it has 50 rows, else 43 when it has 43, else 25).
// Sets the mode (clearing the cells) like a power-on in that mode.
void video_buffer_configure(AdapterClass adapter, uint8_t mode, uint16_t terminal_rows,
                            bool mode3_settable = true);

// Cells of the current text mode.
int video_cell_count();

// Stores a cell at a linear index (row * 80 + column); indexes outside the
// current screen are dropped.
void video_store(int index, ScreenCell cell);
// The cell at a linear index; 0 outside the current screen.
ScreenCell video_load(int index);
