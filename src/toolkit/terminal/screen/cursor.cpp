// Cursor operations over the video BIOS cursor of the active page.
#include "toolkit/terminal/screen/cursor.h"

#include "toolkit/terminal/screen/screen_state.h"
#include "toolkit/terminal/screen/video_buffer_bios.h"

// Reads position and shape together, so cursor_restore can later put back both from the same
// snapshot.
void cursor_save(CursorState* state) {
    *state = vbios_get_cursor(vbios_active_page());
}

void cursor_restore(const CursorState* state) {
    uint8_t page = vbios_active_page();
    // The fields are 16-bit but the video BIOS takes bytes, so a row or column above 255 keeps
    // only its low byte.
    vbios_set_cursor_position(page, static_cast<uint8_t>(state->row),
                              static_cast<uint8_t>(state->column));
    vbios_set_cursor_shape(static_cast<uint8_t>(state->start_line),
                           static_cast<uint8_t>(state->end_line));
}

void cursor_move(int row, int column) {
    vbios_set_cursor_position(vbios_active_page(), static_cast<uint8_t>(row),
                              static_cast<uint8_t>(column));
}

uint16_t cursor_get_position() {
    CursorState state;
    cursor_save(&state);
    // Row goes in the high byte and column in the low byte: row 24, column 10 gives 24 * 256 + 10
    // = 6154 (180Ah).
    return static_cast<uint16_t>(state.row * 256 + state.column);
}

void cursor_hide() {
    // Each call overwrites the parked cursor. Two hides in a row park the already hidden position,
    // so a following cursor_show leaves the cursor out of sight.
    cursor_save(&g_screen.config.parked_cursor);
    // With 25 rows this is row 25, one past the last visible row 24.
    cursor_move(g_screen.config.rows, 0);
}

void cursor_show() {
    // Only the position comes back; the shape is left as it currently is.
    cursor_move(g_screen.config.parked_cursor.row, g_screen.config.parked_cursor.column);
}

void cursor_shape_normal() { vbios_set_cursor_shape(0x03, 0x07); }

void cursor_shape_alt() { vbios_set_cursor_shape(0x06, 0x07); }

void set_insert_flag(int16_t flag) { g_screen.config.insert_flag = flag; }

void toggle_insert() {
    // Any non-zero flag counts as insert, and a toggle always stores exactly 0 or -1.
    if (g_screen.config.insert_flag != 0) {
        g_screen.config.insert_flag = 0;
        cursor_shape_normal();
    } else {
        g_screen.config.insert_flag = -1;
        cursor_shape_alt();
    }
}
