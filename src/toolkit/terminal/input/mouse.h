#pragma once
// The mouse: the toolkit's 8-slot event ring and the mouse-driver calls. On
// Linux the terminal's mouse reporting (button-event tracking, SGR reports)
// stands in for the INT 33h driver: each report becomes a driver report with a
// condition mask and pixel coordinates of 8 units per character cell, and goes
// to the installed handler, which for the toolkit is mousedrv_callback and its
// splitter into the ring. The pointer itself is the terminal's.
#include <cstdint>

#include "toolkit/terminal/input/input_modes.h"

// Condition-mask bits of the driver, and the event types of the ring.
constexpr uint16_t MOUSE_MOVED = 1;
constexpr uint16_t MOUSE_LEFT_DOWN = 2;
constexpr uint16_t MOUSE_LEFT_UP = 4;
constexpr uint16_t MOUSE_RIGHT_DOWN = 8;
constexpr uint16_t MOUSE_RIGHT_UP = 16;
constexpr uint16_t MOUSE_MIDDLE_DOWN = 32;
constexpr uint16_t MOUSE_MIDDLE_UP = 64;

constexpr int MOUSE_UNITS_PER_CELL = 8;
constexpr int MOUSE_RING_SLOTS = 8;
// Terminal cells beyond this are taken as this one, so pixels fit 16 bits.
constexpr int MOUSE_MAX_CELL = 4095;
// The pointer's range as a driver sets it at reset in an 80 x 25 text mode:
// x 0..639, y 0..199. Only the vertical range is ever changed (AX=0008h, for
// 43 or 50 rows); a terminal larger than the screen reports cells outside it,
// and the driver keeps the pointer in the last cell of its range instead.
constexpr int16_t MOUSE_X_MAX = 80 * MOUSE_UNITS_PER_CELL - 1;
constexpr int16_t MOUSE_Y_MAX_AT_RESET = 25 * MOUSE_UNITS_PER_CELL - 1;

struct MouseEntry {
    uint16_t type;   // one condition-mask bit
    int16_t x;       // driver coordinates: cell * 8
    int16_t y;
    uint32_t arrival;   // its place among keys and mouse events (arrival.h)
};

// The routine a driver calls with each report: condition mask (the bits that
// occurred, within the routine's mask), button state (bit 0 left, 1 right,
// 2 middle), x and y.
using MouseHandler = void (*)(uint16_t mask, uint16_t buttons, int16_t x, int16_t y);

struct MouseState {
    int16_t off;   // -1 with option /p or when no driver answered, else 0

    // The ring: one writer (the handler), one reader (next_event). Empty when
    // the indices are equal; full when write + 1 = read (mod 8): 7 events at most.
    MouseEntry ring[MOUSE_RING_SLOTS];
    uint16_t write_index;
    uint16_t read_index;

    // The driver standing in for INT 33h.
    bool driver_present;     // headless tests may take it away
    MouseHandler handler;
    uint16_t handler_mask;
    int16_t pointer_level;   // 0 shown, below 0 hidden (the driver's hide counter)
    int16_t x;               // pointer position in driver coordinates
    int16_t y;
    uint16_t buttons;        // button state
    int16_t range_y_min;     // vertical range: 0..199 from reset, or as
    int16_t range_y_max;     // mousedrv_set_vertical_range set it
    bool reporting_on;       // mouse reporting switched on at the terminal

    // The handler the toolkit's replaced at mouse_setup, put back at mouse_shutdown.
    uint16_t saved_mask;
    MouseHandler saved_handler;
};

// The mouse's state as it stands; other layers read it only here (the mouse
// module's own files change it through mouse_state.h).
const MouseState& mouse_state();
// -1 with option /p or when no driver answered, else 0.
int16_t mouse_off();
// The mouse-off flag set directly (the toolkit start-up's first step, before
// the screen set-up; mouse_setup sets it again).
void mouse_set_off(int16_t off);

// Everything as at load: mouse on, empty ring, a driver present, no handler,
// the pointer range of an 80 x 25 screen.
void mouse_reset();

// INT 33h AX=0000h: empties the ring whatever the answer; -1 when no driver,
// else the number of buttons. The pointer is hidden afterwards and its range is
// that of an 80 x 25 screen again.
int16_t mousedrv_reset();
// AX=0001h / 0002h; nothing when the mouse is off. Each hide is matched by a show.
void mousedrv_show();
void mousedrv_hide();
// AX=0014h: installs routine for the events in mask and gives back the previous
// mask and routine. A routine with a non-zero mask switches the terminal's mouse
// reporting on; putting back none switches it off (its "off" bytes are part of
// the terminal's restore bytes while it is on).
void mousedrv_swap_handler(uint16_t mask, MouseHandler routine, uint16_t* old_mask, MouseHandler* old_routine);
// AX=0004h: the pointer to (x, y), kept inside the pointer's range.
void mousedrv_set_position(int16_t x, int16_t y);
// AX=0008h: the pointer's vertical range (the two bounds in either order).
void mousedrv_set_vertical_range(int16_t y_min, int16_t y_max);

// The toolkit's handler: splits the report into single events for the ring.
void mousedrv_callback(uint16_t mask, uint16_t buttons, int16_t x, int16_t y);
// The splitter: one ring entry per condition bit, lowest bit first (a move
// together with a press queues the move first); an event that finds the ring
// full is dropped.
void mouse_split(uint16_t mask, int16_t x, int16_t y);
// The reader's side: false when the ring is empty.
bool mouse_ring_take(MouseEntry& entry);
// The entry the next take returns, or nullptr when the ring is empty.
const MouseEntry* mouse_ring_front();

// The buttons count as up again without any event (input dropped while the
// screen cannot be seen).
void mouse_release_all();
// The driver's side of a report: calls the handler when the report has a bit
// of its mask. Updates the driver's position and button state.
void mouse_driver_report(uint16_t mask, int16_t x, int16_t y);
// A terminal mouse report (SGR numbering, 1-based cell) turned into a driver
// report: position change, button pressed or released. The position is kept
// inside the pointer's range, as the driver keeps its pointer; a press outside
// the range is dropped, and a release there only ends a press made inside it.
// Wheel and extra buttons have no PC mouse-driver event and are ignored.
void mouse_terminal_report(uint16_t button, uint16_t column, uint16_t row, bool release);

bool mouse_reporting_on();
