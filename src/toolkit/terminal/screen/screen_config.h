#pragma once
// The screen configuration fixed by the set-up (adapter, modes, colour tables,
// rows, cursors, insert flag): the toolkit-wide state of the screen module.
#include <cstdint>

#include "toolkit/terminal/screen/screen_cell.h"

enum AdapterClass : uint16_t {
    ADAPTER_NONE = 0,   // before detection
    ADAPTER_VGA = 10,   // the BIOS answers the VGA state-information call
    ADAPTER_EGA = 20,   // an EGA, active, without VGA state information
    ADAPTER_CGA = 30,   // no active EGA/VGA, colour CRT controller (3D4h)
    ADAPTER_MONO = 40,  // no active EGA/VGA, monochrome CRT controller (3B4h)
};

// Cursor position and shape, in this order: row, column, start and end scan line.
struct CursorState {
    uint16_t row;
    uint16_t column;
    uint16_t start_line;
    uint16_t end_line;
};

// Flags follow the toolkit's convention: -1 true, 0 false.
struct ScreenConfig {
    uint16_t adapter;             // AdapterClass found by detect_adapter
    uint8_t start_mode;           // video mode found at start-up, set again at shut-down
    uint16_t current_mode;        // video mode after the set-up (2, 3 or 7)
    uint16_t video_segment;       // B000h in mode 7, else B800h
    int16_t bios_output;          // -1: primitives go through the video BIOS (/b)
    const uint8_t* scheme_table;  // one of the three 88-byte colour scheme tables
    const uint8_t* menu_attributes;  // one of the three 8-byte menu attribute sets
    uint8_t status_attribute;     // status line: 1Bh, 9Bh or 70h
    uint8_t shadow_attribute;     // 07h, written under window shadows
    uint16_t rows;                // 25, 43 or 50
    uint8_t columns;              // 80
    CursorState start_cursor;     // cursor after the set-up, restored at shut-down
    CursorState parked_cursor;    // cursor saved by cursor_hide
    int16_t insert_flag;          // 0 overwrite, -1 insert
};

// The screen module's toolkit-wide state. Zero (uninitialised) until screen_init.
struct ScreenState {
    ScreenConfig config;
    bool initialised;  // screen_init returned 0 and screen_restore has not run
};

// The configuration as the set-up left it. Other layers read it only here; the
// screen module's own files change it (screen_state.h).
const ScreenConfig& screen_config();
// True between a screen_init that returned 0 and screen_restore.
bool screen_initialised();

// Back to the state at load: uninitialised, no tables chosen. For tests.
void screen_state_reset();
