// The video BIOS over the in-memory video buffer: mode sets, cursor, cell reads
// and writes, the blink switch and the 43/50-row font, as the display state of
// the video buffer records them.
#include "toolkit/terminal/screen/video_buffer_bios.h"

#include <algorithm>
#include <iterator>

#include "toolkit/terminal/platform/counters.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/screen/video_state.h"

namespace {

bool is_ega_or_vga() { return g_video.adapter == ADAPTER_VGA || g_video.adapter == ADAPTER_EGA; }

// Scan lines of a text mode set with nothing selected: 400 on a VGA, 350 on an EGA,
// 200 on a CGA, 350 on a monochrome adapter.
uint16_t default_scan_lines() {
    switch (g_video.adapter) {
    case ADAPTER_VGA: return 400;
    case ADAPTER_EGA: return 350;
    case ADAPTER_CGA: return 200;
    default: return 350;
    }
}

}  // namespace

void vbios_set_mode(uint8_t al) {
    uint8_t mode = al & 0x7F;
    // A display that cannot show mode 3 keeps its mode (the set-up reads it back).
    if (mode == 3 && !g_video.mode3_settable) {
        return;
    }
    g_video.mode = mode;
    g_video.rows = 25;
    g_video.mode_scan_lines = g_video.scan_lines != 0 ? g_video.scan_lines : default_scan_lines();
    g_video.scan_lines = 0;
    g_video.bright_background = false;
    g_video.cursor_row = 0;
    g_video.cursor_column = 0;
    g_video.cursor_start = mode == 7 ? 0x0B : 0x06;
    g_video.cursor_end = mode == 7 ? 0x0C : 0x07;
    if ((al & 0x80) == 0) {
        std::fill(std::begin(g_video.cells), std::end(g_video.cells), BLANK_CELL);
    }
}

void vbios_set_cursor_shape(uint8_t start, uint8_t end) {
    g_video.cursor_start = start;
    g_video.cursor_end = end;
}

void vbios_set_cursor_position(uint8_t, uint8_t row, uint8_t column) {
    g_video.cursor_row = row;
    g_video.cursor_column = column;
}

CursorState vbios_get_cursor(uint8_t) {
    return CursorState{g_video.cursor_row, g_video.cursor_column, g_video.cursor_start,
                       g_video.cursor_end};
}

void vbios_select_page_0() {}

uint16_t vbios_read_char_attr(uint8_t) {
    count_bios_cell_call();
    return video_load(g_video.cursor_row * SCREEN_COLUMNS + g_video.cursor_column);
}

void vbios_write_char_attr(uint8_t, uint8_t character, uint8_t attribute, uint16_t count) {
    count_bios_cell_call();
    int index = g_video.cursor_row * SCREEN_COLUMNS + g_video.cursor_column;
    int end = std::min(index + static_cast<int>(count), video_cell_count());
    for (; index < end; ++index) {
        video_store(index, make_cell(character, attribute));
    }
}

uint8_t vbios_active_page() { return 0; }

void vbios_set_blink(uint8_t bl) {
    if (!is_ega_or_vga()) {
        return;
    }
    g_video.bright_background = bl == 0;
}

void vbios_load_8x8_font() {
    if (!is_ega_or_vga()) {
        return;
    }
    // A terminal cannot change its font: the rows it can show are the rows it has.
    // 50 rows when it has 50, else 43 when it has 43, else the text mode stays at 25.
    uint16_t want = g_video.mode_scan_lines / 8;
    uint16_t rows = 25;
    if (want >= 50 && g_video.terminal_rows >= 50) {
        rows = 50;
    } else if (want >= 43 && g_video.terminal_rows >= 43) {
        rows = 43;
    }
    if (rows != g_video.rows) {
        g_video.rows = rows;
        // The new rows come from the unused part of the video memory, blank here.
        std::fill(g_video.cells + 25 * SCREEN_COLUMNS, std::end(g_video.cells), BLANK_CELL);
    }
}

void vbios_alternate_print_screen() {}

void vbios_select_scan_lines(uint8_t al) {
    if (g_video.adapter == ADAPTER_VGA && al == 0x02) {
        g_video.scan_lines = 400;
    } else if (is_ega_or_vga() && al == 0x01) {
        g_video.scan_lines = 350;
    }
}

uint8_t vbios_ega_information() {
    // An EGA or VGA answers with its memory size in BL (here 03h: 256 KB).
    return is_ega_or_vga() ? 0x03 : 0x10;
}

uint8_t vbios_state_information_mode() {
    return g_video.adapter == ADAPTER_VGA ? g_video.mode : 0;
}

uint8_t bda_video_mode() { return g_video.mode; }

uint16_t bda_crt_port() {
    bool mono = g_video.adapter == ADAPTER_MONO || g_video.mode == 7;
    return mono ? 0x3B4 : 0x3D4;
}

uint8_t bda_ega_misc() { return 0; }

// The power-on of a display in a mode: a BIOS mode set on fresh video memory.
void video_buffer_configure(AdapterClass adapter, uint8_t mode, uint16_t terminal_rows,
                            bool mode3_settable) {
    g_video = VideoBuffer{};
    g_video.adapter = adapter;
    g_video.mode3_settable = true;
    g_video.terminal_rows = terminal_rows;
    g_video.terminal_columns = SCREEN_COLUMNS;
    vbios_set_mode(mode);
    g_video.mode3_settable = mode3_settable;
}

void video_buffer_reset() { video_buffer_configure(ADAPTER_VGA, 3, SCREEN_MAX_ROWS); }
