// The cell primitives over the video buffer, on two paths chosen once at set-up:
// the direct path stores whole cells into the buffer; the BIOS path goes cell by
// cell through the video BIOS calls, as /b asks, saving and putting back the
// cursor around each call. Both must leave the same cells behind.
#include "toolkit/terminal/display/screen_output.h"

#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/screen/screen_state.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/screen/video_buffer_bios.h"
#include "toolkit/terminal/memory/memory.h"

namespace {

uint8_t low8(int value) { return static_cast<uint8_t>(value & 0xFF); }

int cell_index(int row, int column) { return row * SCREEN_COLUMNS + column; }

// Hides the mouse pointer for the life of a primitive (the driver counts hides
// and shows, so nested primitives are safe).
struct PointerHidden {
    PointerHidden() { mousedrv_hide(); }
    ~PointerHidden() { mousedrv_show(); }
    PointerHidden(const PointerHidden&) = delete;
    PointerHidden& operator=(const PointerHidden&) = delete;
};

// ---- Direct path: the video buffer itself. ----

void direct_put_text(const char* text, int count, int row, int column, uint8_t attribute) {
    int index = cell_index(row, column);
    for (int i = 0; i < count; ++i) {
        video_store(index + i, make_cell(static_cast<uint8_t>(text[i]), attribute));
    }
}

void direct_fill(uint8_t character, uint8_t attribute, int count, int row, int column) {
    int index = cell_index(row, column);
    for (int i = 0; i < count; ++i) {
        video_store(index + i, make_cell(character, attribute));
    }
}

void direct_set_attr(uint8_t attribute, int count, int row, int column) {
    int index = cell_index(row, column);
    for (int i = 0; i < count; ++i) {
        video_store(index + i, make_cell(cell_char(video_load(index + i)), attribute));
    }
}

void direct_read_rect(int row, int column, int height, int width, ScreenCell* buffer) {
    for (int r = 0; r < height; ++r) {
        int index = cell_index(row + r, column);
        for (int c = 0; c < width; ++c) {
            *buffer++ = video_load(index + c);
        }
    }
}

void direct_write_rect(const ScreenCell* buffer, int row, int column, int height, int width) {
    for (int r = 0; r < height; ++r) {
        int index = cell_index(row + r, column);
        for (int c = 0; c < width; ++c) {
            video_store(index + c, *buffer++);
        }
    }
}

// ---- BIOS path: page 0 through the video BIOS, one cell at a time. ----

// Reads the cursor at the start of a BIOS-path call and puts it back at the end.
struct BiosCursorKept {
    CursorState saved = vbios_get_cursor(0);
    ~BiosCursorKept() {
        vbios_set_cursor_position(0, static_cast<uint8_t>(saved.row),
                                  static_cast<uint8_t>(saved.column));
    }
};

void bios_goto(int row, int column) {
    vbios_set_cursor_position(0, low8(row), low8(column));
}

void bios_put_text(const char* text, int count, int row, int column, uint8_t attribute) {
    BiosCursorKept kept;
    for (int i = 0; i < count; ++i) {
        bios_goto(row, column + i);
        vbios_write_char_attr(0, static_cast<uint8_t>(text[i]), attribute, 1);
    }
}

void bios_fill(uint8_t character, uint8_t attribute, int count, int row, int column) {
    BiosCursorKept kept;
    bios_goto(row, column);
    vbios_write_char_attr(0, character, attribute, static_cast<uint16_t>(count));
}

void bios_set_attr(uint8_t attribute, int count, int row, int column) {
    BiosCursorKept kept;
    for (int i = 0; i < count; ++i) {
        bios_goto(row, column + i);
        uint16_t cell = vbios_read_char_attr(0);
        vbios_write_char_attr(0, cell_char(cell), attribute, 1);
    }
}

void bios_read_rect(int row, int column, int height, int width, ScreenCell* buffer) {
    BiosCursorKept kept;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            bios_goto(row + r, column + c);
            *buffer++ = vbios_read_char_attr(0);
        }
    }
}

void bios_write_rect(const ScreenCell* buffer, int row, int column, int height, int width) {
    BiosCursorKept kept;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            bios_goto(row + r, column + c);
            ScreenCell cell = *buffer++;
            vbios_write_char_attr(0, cell_char(cell), cell_attr(cell), 1);
        }
    }
}

// The two ways to the screen; screen_init picks one with the BIOS output flag.
struct ScreenPath {
    void (*put_text)(const char*, int, int, int, uint8_t);
    void (*fill)(uint8_t, uint8_t, int, int, int);
    void (*set_attr)(uint8_t, int, int, int);
    void (*read_rect)(int, int, int, int, ScreenCell*);
    void (*write_rect)(const ScreenCell*, int, int, int, int);
};

constexpr ScreenPath DIRECT_PATH = {direct_put_text, direct_fill, direct_set_attr,
                                    direct_read_rect, direct_write_rect};
constexpr ScreenPath BIOS_PATH = {bios_put_text, bios_fill, bios_set_attr, bios_read_rect,
                                  bios_write_rect};

const ScreenPath& path() { return g_screen.config.bios_output ? BIOS_PATH : DIRECT_PATH; }

// Moves one row of width cells inside the video buffer, as one block copy would.
void copy_row(int from_row, int to_row, int column, int width) {
    int from = cell_index(from_row, column);
    int to = cell_index(to_row, column);
    for (int c = 0; c < width; ++c) {
        if (from + c >= 0 && from + c < video_cell_count()) {
            video_store(to + c, video_load(from + c));
        }
    }
}

}  // namespace

// A count or size of 0 or less touches nothing on either path.

void screen_put_text(const char* text, int count, int row, int column, int attribute) {
    if (count <= 0) {
        return;
    }
    PointerHidden hidden;
    path().put_text(text, count, row, column, low8(attribute));
}

void screen_fill(int character, int attribute, int count, int row, int column) {
    if (count <= 0) {
        return;
    }
    PointerHidden hidden;
    path().fill(low8(character), low8(attribute), count, row, column);
}

void screen_set_attr(int attribute, int count, int row, int column) {
    if (count <= 0) {
        return;
    }
    PointerHidden hidden;
    path().set_attr(low8(attribute), count, row, column);
}

void screen_fill_rows(int character, int row, int column, int width, int height, int attribute) {
    for (int r = 0; r < height; ++r) {
        screen_fill(character, attribute, width, row + r, column);
    }
}

void screen_set_attr_rows(int attribute, int row, int column, int width, int height) {
    for (int r = 0; r < height; ++r) {
        screen_set_attr(attribute, width, row + r, column);
    }
}

void screen_read_rect(int row, int column, int height, int width, ScreenCell* buffer) {
    if (height <= 0 || width <= 0) {
        return;
    }
    PointerHidden hidden;
    path().read_rect(row, column, height, width, buffer);
}

void screen_write_rect(const ScreenCell* buffer, int row, int column, int height, int width) {
    if (height <= 0 || width <= 0) {
        return;
    }
    PointerHidden hidden;
    path().write_rect(buffer, row, column, height, width);
}

ScreenCell* screen_save_rect(int row, int column, int height, int width) {
    // mem_alloc refuses 64 KB and more (a limit callers rely on); a negative size is
    // no rectangle and gets no buffer either.
    if (height < 0 || width < 0) {
        return nullptr;
    }
    auto* buffer = static_cast<ScreenCell*>(
        mem_alloc(static_cast<uint32_t>(height) * static_cast<uint32_t>(width), 2));
    if (buffer != nullptr) {
        screen_read_rect(row, column, height, width, buffer);
    }
    return buffer;
}

uint16_t cell_offset(int row, int column) {
    return static_cast<uint16_t>((row * g_screen.config.columns + column) * 2);
}

void screen_rows_up(int row, int column, int height, int width, int attribute) {
    if (height <= 0 || width <= 0) {
        return;
    }
    {
        PointerHidden hidden;
        // Top row first, so no row is overwritten before it has moved.
        for (int r = row + 1; r <= row + height - 1; ++r) {
            copy_row(r, r - 1, column, width);
        }
    }
    screen_fill(' ', attribute, width, row + height - 1, column);
}

void screen_rows_down(int row, int column, int height, int width, int attribute) {
    if (height <= 0 || width <= 0) {
        return;
    }
    {
        PointerHidden hidden;
        // Bottom row first, so no row is overwritten before it has moved.
        for (int r = row + height - 2; r >= row; --r) {
            copy_row(r, r + 1, column, width);
        }
    }
    screen_fill(' ', attribute, width, row, column);
}
