// The in-memory video buffer and its display state.
#include "toolkit/terminal/screen/video_buffer.h"

#include "toolkit/terminal/screen/video_state.h"

VideoBuffer g_video{};

const VideoBuffer& video_state() { return g_video; }

int video_cell_count() { return g_video.rows * SCREEN_COLUMNS; }

void video_store(int index, ScreenCell cell) {
    // Callers may address cells past the last row; the buffer ends there, so
    // those cells are dropped instead of overrunning it.
    if (index < 0 || index >= video_cell_count()) {
        return;
    }
    g_video.cells[index] = cell;
}

ScreenCell video_load(int index) {
    if (index < 0 || index >= video_cell_count()) {
        return 0;
    }
    return g_video.cells[index];
}
