// terminal_demo: the terminal layer on its own, without forms. It sets the screen
// up, draws a title, the sixteen colours as backgrounds and a few code page 437
// glyphs, then shows every event next_event delivers: key codes in hex, mouse
// events with their cell. Esc twice in a row ends it; so does any signal the
// terminal layer catches. The end-to-end tests drive it through a pseudo-terminal,
// and a person can run it to see what a terminal sends. "/t" asks for 43 or 50 rows.
#include <cstdio>
#include <cstring>

#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/input/events.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/display/mouse_setup.h"
#include "toolkit/terminal/input/next_event.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_output.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/tty/terminal_io.h"

namespace {

constexpr int TITLE_ATTR = 0x1F;  // bright white on blue
constexpr int TEXT_ATTR = 0x07;
constexpr int STATUS_ATTR = 0x70;
constexpr int COLOUR_ROW = 2;
constexpr int GLYPH_ROW = 3;
constexpr int LOG_FIRST_ROW = 5;

// Smiley, heart, the three shades, full block, a double frame corner and bar,
// degree sign: bytes that only come out right through the code page table.
constexpr char GLYPHS[] = "\x01\x02\x03\xB0\xB1\xB2\xDB\xC9\xCD\xBB\xF8";

struct EventName {
    int16_t code;
    const char* name;
};
constexpr EventName EVENT_NAMES[] = {
    {EV_MOVE, "move"},          {EV_LEFT_DOWN, "left down"}, {EV_LEFT_UP, "left up"},
    {EV_RIGHT_DOWN, "right down"}, {EV_RIGHT_UP, "right up"}, {EV_REPEAT, "repeat"},
};

const char* event_name(int16_t code) {
    for (const EventName& e : EVENT_NAMES) {
        if (e.code == code) return e.name;
    }
    return "event";
}

struct DemoState {
    int rows;
    int events;    // events logged so far
    int repeats;   // EV_REPEAT is counted, not logged: it comes as fast as it is read
    bool last_was_esc;
};

void put_line(int row, const char* text, int attribute) {
    screen_fill(' ', attribute, SCREEN_COLUMNS, row, 0);
    screen_put_text(text, static_cast<int>(strlen(text)), row, 0, attribute);
}

void draw_status(const DemoState& d) {
    char text[SCREEN_COLUMNS + 1];
    snprintf(text, sizeof text, " Esc twice ends the demo    repeats: %d", d.repeats);
    put_line(d.rows - 1, text, STATUS_ATTR);
}

void draw_screen(const DemoState& d) {
    char title[SCREEN_COLUMNS + 1];
    snprintf(title, sizeof title, " Romwright terminal demo: %d rows", d.rows);
    put_line(0, title, TITLE_ATTR);
    // Background i under a digit of its number, black on the bright ones.
    for (int i = 0; i < 16; i++) {
        char digit = "0123456789ABCDEF"[i];
        int attribute = i << 4 | (i < 8 ? 0x0F : 0x00);
        screen_put_text(&digit, 1, COLOUR_ROW, 2 * i, attribute);
        screen_put_text(&digit, 1, COLOUR_ROW, 2 * i + 1, attribute);
    }
    screen_put_text(GLYPHS, static_cast<int>(sizeof GLYPHS - 1), GLYPH_ROW, 0, TEXT_ATTR);
    draw_status(d);
}

// Events scroll through the rows between the glyphs and the status line, each
// numbered so a reader (or a test) can tell them apart.
void log_event(DemoState& d, const RunResult& ev) {
    char line[SCREEN_COLUMNS + 1];
    d.events++;
    if (ev.code == EV_KEY) {
        snprintf(line, sizeof line, "%03d key %04Xh", d.events % 1000, ev.key);
    } else {
        snprintf(line, sizeof line, "%03d %s row %d col %d held %02Xh", d.events % 1000,
                 event_name(ev.code), ev.row, ev.column, ev.held);
    }
    int log_rows = d.rows - 1 - LOG_FIRST_ROW;
    int row = LOG_FIRST_ROW + (d.events - 1) % log_rows;
    put_line(row, line, TEXT_ATTR);
    // A marker under the newest line shows where the log wraps.
    put_line(LOG_FIRST_ROW + d.events % log_rows, "---", TEXT_ATTR);
}

}  // namespace

int main(int argc, char** argv) {
    bool more_rows = argc > 1 && strcmp(argv[1], "/t") == 0;
    if (!term_open()) {
        fprintf(stderr, "terminal_demo: needs a terminal\n");
        return 2;
    }
    if (screen_init(more_rows ? SCREEN_OPT_MORE_ROWS : 0) != 0) {
        term_close();
        fprintf(stderr, "terminal_demo: no usable text mode\n");
        return 3;
    }
    mouse_setup(0);
    break_off();
    cursor_hide();

    DemoState d{screen_config().rows, 0, 0, false};
    draw_screen(d);
    for (;;) {
        RunResult ev{};
        next_event(0, &ev);
        if (ev.code == EV_REPEAT) {
            d.repeats++;
            draw_status(d);
            continue;
        }
        log_event(d, ev);
        bool esc = ev.code == EV_KEY && ev.key == KEY_ESC;
        if (esc && d.last_was_esc) break;
        d.last_was_esc = esc;
    }

    mouse_shutdown();
    break_restore();
    screen_restore();
    term_close();
    return 0;
}
