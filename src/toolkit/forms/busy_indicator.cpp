// The busy indicator's records, its tick step and its drawing.
#include "toolkit/forms/busy_indicator.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/frame_chars.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/text/text_measure.h"
#include "toolkit/terminal/memory/memory.h"
#include "toolkit/terminal/time/tick.h"
#include "toolkit/terminal/tty/terminal_io.h"

namespace {

constexpr uint8_t SPINNER[] = {0xB3, '/', 0xC4, '\\'};
constexpr int SPINNER_STEPS = 4;
constexpr int16_t DOUBLE_FRAME = 2;
// The tick count stops here, so a long wait never wraps it below 36.
constexpr int16_t BUSY_TICKS_MAX = INT16_MAX;


BusyRecord& current() { return g_forms.busy[g_forms.busy_current]; }

uint8_t record_attr(const BusyRecord& b, int role) {
    return scheme_attr(screen_config().scheme_table, b.scheme, role);
}

void put_back(BusyRecord& b) {
    if (b.saved_cells != nullptr) clip_write_rect(b.saved_cells, b.row, b.column, b.height + 1, b.width + 2);
}

void draw_record(BusyRecord& b) {
    cursor_move(screen_rows(), 0);
    b.scheme = g_forms.dialog_depth % 2 != 0 ? BUSY_SCHEME_ODD : BUSY_SCHEME_EVEN;
    if (b.saved_cells != nullptr) clip_read_rect(b.row, b.column, b.height + 1, b.width + 2, b.saved_cells);
    draw_window_box(frame_chars(DOUBLE_FRAME), b.row, b.column, b.height, b.width, record_attr(b, ROLE_FRAME),
                    record_attr(b, ROLE_WINDOW), true);
    draw_text_lines(static_cast<int16_t>(b.column + 2), static_cast<int16_t>(b.row + 2), 0, b.text,
                    static_cast<int16_t>(b.height - 4), record_attr(b, ROLE_SECTION),
                    static_cast<int16_t>(b.width - 4), 0);
}

// A shown record of the window on top goes off the screen until the tick
// shows it again; a waiting one waits longer.
void suspend_record(BusyRecord& b, bool window_ok) {
    if (b.state == BUSY_SHOWN && window_ok) {
        put_back(b);
        b.state = BUSY_SHOW_AGAIN;
    } else if (b.state == BUSY_WAITING) {
        b.state = BUSY_SUSPENDED;
    }
}

// Idle waits sleep through ticks unless something needs them: the indicator
// does while any record is not idle.
void update_tick_need() {
    bool active = false;
    for (const BusyRecord& b : g_forms.busy) active = active || b.state != BUSY_IDLE;
    tick_need(TICK_NEED_BUSY, active);
}

}  // namespace

void busy_start(const char* text) {
    RedrawGuard guard;
    if (current().state != BUSY_IDLE) {
        if (g_forms.busy_current + 1 >= BUSY_DEPTH) {
            g_forms.busy_overflow++;
            return;
        }
        g_forms.busy_current++;
    }
    BusyRecord& b = current();
    mem_free(b.saved_cells);
    int16_t widest = 0;
    int16_t lines = text != nullptr ? text_extent(text, &widest) : 0;
    b.ticks = 0;
    b.state = BUSY_WAITING;
    b.text = text;
    b.width = static_cast<int16_t>(widest + 4);
    b.height = static_cast<int16_t>(lines + 4);
    b.row = static_cast<int16_t>((screen_rows() - b.height) / 2);
    b.column = static_cast<int16_t>((SCREEN_COLUMNS - b.width) / 2);
    b.window = form_top_handle();
    b.saved_cells = static_cast<ScreenCell*>(mem_alloc((b.width + 2) * (b.height + 1), sizeof(ScreenCell)));
    update_tick_need();
}

void busy_stop() {
    RedrawGuard guard;
    if (g_forms.busy_overflow > 0) {
        g_forms.busy_overflow--;
        return;
    }
    BusyRecord& b = current();
    if (b.state == BUSY_SHOWN) {
        // The window stays up for at least 36 ticks. The wait is bounded by the
        // clock itself: ticks do not count while another window is on top.
        for (int waited = 0; b.ticks < BUSY_SHOW_AFTER && waited < BUSY_SHOW_AFTER; ++waited) wait_tick();
        put_back(b);
    }
    if (b.state != BUSY_IDLE) {
        mem_free(b.saved_cells);
        b.saved_cells = nullptr;
        b.state = BUSY_IDLE;
    }
    if (g_forms.busy_current > 0) g_forms.busy_current--;
    update_tick_need();
}

void busy_tick() {
    BusyRecord& b = current();
    if (b.window != form_top_handle()) return;
    if (b.ticks < BUSY_TICKS_MAX) b.ticks++;
    if (g_forms.redraw_guard != 0) return;
    switch (b.state) {
    case BUSY_SHOWN:
        if (b.ticks % BUSY_TURN_EVERY == 0) {
            uint8_t c = SPINNER[g_forms.spinner % SPINNER_STEPS];
            g_forms.spinner = static_cast<int16_t>((g_forms.spinner + 1) % SPINNER_STEPS);
            clip_put_text(reinterpret_cast<const char*>(&c), 1, b.row + 1, b.column + b.width - 3,
                          record_attr(b, ROLE_SECTION));
        }
        break;
    case BUSY_WAITING:
        // Without cells to put back it never shows (the screen could not be restored).
        if (b.ticks <= BUSY_SHOW_AFTER || b.saved_cells == nullptr) break;
        if (g_forms.busy_current > 0) suspend_record(g_forms.busy[g_forms.busy_current - 1], true);
        [[fallthrough]];
    case BUSY_SHOW_AGAIN:
        busy_draw();
        b.state = BUSY_SHOWN;
        b.ticks = 0;
        break;
    case BUSY_SUSPENDED: b.state = BUSY_WAITING; break;
    default: break;
    }
}

void busy_suspend() {
    BusyRecord& b = current();
    // form_show calls this with its new window already on the stack: the
    // indicator's window is then the one just below it.
    const int16_t top = form_top_handle();
    const int16_t below = g_forms.live_count >= 2 ? g_forms.stack[g_forms.live_count - 2] : 0;
    suspend_record(b, b.window == top || b.window == below);
}

void busy_draw() {
    BusyRecord& b = current();
    if (b.state == BUSY_IDLE) return;
    draw_record(b);
}

void busy_poll() {
    events_poll();
    term_flush();
}

void busy_discard_all() {
    for (BusyRecord& b : g_forms.busy) {
        mem_free(b.saved_cells);
        b = BusyRecord{};
    }
    g_forms.busy_current = 0;
    g_forms.busy_overflow = 0;
    tick_need(TICK_NEED_BUSY, false);
}
