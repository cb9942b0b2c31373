// The in-memory video buffer and its display state.
#include "toolkit/terminal/screen/video_buffer.h"

#include "toolkit/terminal/screen/video_buffer_bios.h"

VideoBuffer g_video{};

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

void video_store(int index, ScreenCell cell) {
    // A DOS program may write past the last row into unseen video memory; here
    // there is none, so those cells are dropped instead of overrunning the buffer.
    if (index < 0 || index >= video_cell_count()) {
        return;
    }
    if (g_video.cells[index] != cell) {
        g_video.cells[index] = cell;
        ++g_video.change_count;
    }
}

ScreenCell video_load(int index) {
    if (index < 0 || index >= video_cell_count()) {
        return 0;
    }
    return g_video.cells[index];
}
