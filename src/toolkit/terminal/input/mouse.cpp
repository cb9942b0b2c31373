// The mouse ring, its splitter and the driver calls over the terminal's mouse
// reporting. The ring keeps its single-writer, single-reader discipline even
// though both sides run on the one thread here: the writer stores the slot and
// then publishes the index, the reader advances its index and then reads the
// slot it left, which the writer cannot reach again before the next advance.
#include "toolkit/terminal/input/mouse.h"

#include <algorithm>
#include <cstring>

#include "toolkit/terminal/platform/backend.h"
#include "toolkit/terminal/platform/counters.h"
#include "toolkit/terminal/input/arrival.h"
#include "toolkit/terminal/input/input_modes.h"
#include "toolkit/terminal/input/mouse_state.h"

// As at load: a driver present, the pointer hidden (the same as mouse_reset()).
MouseState g_mouse = [] {
    MouseState m{};
    m.driver_present = true;
    m.pointer_level = -1;
    m.range_y_max = MOUSE_Y_MAX_AT_RESET;
    return m;
}();


namespace {

constexpr int MOUSE_BUTTON_COUNT = 3;

// Per button, in the terminal's numbering (0 left, 1 middle, 2 right).
struct ButtonBits {
    uint16_t state, down, up;
};
constexpr ButtonBits BUTTONS[MOUSE_BUTTON_COUNT] = {
    {1, MOUSE_LEFT_DOWN, MOUSE_LEFT_UP},
    {4, MOUSE_MIDDLE_DOWN, MOUSE_MIDDLE_UP},
    {2, MOUSE_RIGHT_DOWN, MOUSE_RIGHT_UP},
};

constexpr uint16_t SGR_MOTION = 32;
constexpr uint16_t SGR_WHEEL_OR_EXTRA = 64 | 128;
constexpr uint16_t SGR_NO_BUTTON = 3;

int16_t cell_to_units(uint16_t one_based) {
    int cell = std::min<int>(one_based > 0 ? one_based - 1 : 0, MOUSE_MAX_CELL);
    return static_cast<int16_t>(cell * MOUSE_UNITS_PER_CELL);
}

// Where the driver puts its pointer for a wanted position: inside its range,
// and in a text mode on the top-left corner of a cell (multiples of 8).
int16_t in_range(int16_t value, int16_t low, int16_t high) {
    int16_t kept = std::clamp(value, low, high);
    return static_cast<int16_t>(kept - kept % MOUSE_UNITS_PER_CELL);
}

void set_reporting(bool on) {
    if (on == g_mouse.reporting_on) return;
    const char* bytes = on ? MOUSE_REPORTING_ON : MOUSE_REPORTING_OFF;
    backend().write(bytes, std::strlen(bytes));
    g_mouse.reporting_on = on;
    input_mode_set(INPUT_MODE_MOUSE, on);
}

}  // namespace

const MouseState& mouse_state() { return g_mouse; }

int16_t mouse_off() { return g_mouse.off; }

void mouse_set_off(int16_t off) { g_mouse.off = off; }

void mouse_reset() {
    g_mouse = MouseState{};
    mouse_driver_calls_reset();
    g_mouse.driver_present = true;
    g_mouse.pointer_level = -1;
    g_mouse.range_y_max = MOUSE_Y_MAX_AT_RESET;
}

bool mouse_reporting_on() { return g_mouse.reporting_on; }

int16_t mousedrv_reset() {
    g_mouse.write_index = 0;
    g_mouse.read_index = 0;
    if (!g_mouse.driver_present) return -1;
    count_mouse_driver_call();
    g_mouse.pointer_level = -1;
    g_mouse.buttons = 0;
    g_mouse.range_y_min = 0;
    g_mouse.range_y_max = MOUSE_Y_MAX_AT_RESET;
    return MOUSE_BUTTON_COUNT;
}

void mousedrv_show() {
    if (g_mouse.off == -1) return;
    count_mouse_driver_call();
    if (g_mouse.pointer_level < 0) ++g_mouse.pointer_level;
}

void mousedrv_hide() {
    if (g_mouse.off == -1) return;
    count_mouse_driver_call();
    if (g_mouse.pointer_level > INT16_MIN) --g_mouse.pointer_level;
}

void mousedrv_swap_handler(uint16_t mask, MouseHandler routine, uint16_t* old_mask, MouseHandler* old_routine) {
    if (old_mask != nullptr) *old_mask = g_mouse.handler_mask;
    if (old_routine != nullptr) *old_routine = g_mouse.handler;
    if (g_mouse.off == -1) return;
    count_mouse_driver_call();
    g_mouse.handler_mask = mask;
    g_mouse.handler = routine;
    set_reporting(routine != nullptr && mask != 0);
}

void mousedrv_set_position(int16_t x, int16_t y) {
    if (g_mouse.off == -1) return;
    count_mouse_driver_call();
    g_mouse.x = in_range(x, 0, MOUSE_X_MAX);
    g_mouse.y = in_range(y, g_mouse.range_y_min, g_mouse.range_y_max);
}

void mousedrv_set_vertical_range(int16_t y_min, int16_t y_max) {
    if (g_mouse.off == -1) return;
    count_mouse_driver_call();
    g_mouse.range_y_min = std::min(y_min, y_max);
    g_mouse.range_y_max = std::max(y_min, y_max);
}

void mousedrv_callback(uint16_t mask, uint16_t /*buttons*/, int16_t x, int16_t y) { mouse_split(mask, x, y); }

void mouse_split(uint16_t mask, int16_t x, int16_t y) {
    // Bits from the lowest up while the bit does not pass the mask. (Compared
    // unsigned: a signed 16-bit compare never ends for masks of 4000h and up.)
    for (uint32_t bit = 1; bit <= mask; bit <<= 1) {
        if ((mask & bit) == 0) continue;
        uint16_t next = static_cast<uint16_t>((g_mouse.write_index + 1) % MOUSE_RING_SLOTS);
        if (next == g_mouse.read_index) continue;   // full: dropped, nothing overwritten
        g_mouse.ring[g_mouse.write_index] = {static_cast<uint16_t>(bit), x, y, arrival_take()};
        g_mouse.write_index = next;
    }
}

bool mouse_ring_take(MouseEntry& entry) {
    if (g_mouse.read_index == g_mouse.write_index) return false;
    uint16_t left = g_mouse.read_index;
    g_mouse.read_index = static_cast<uint16_t>((left + 1) % MOUSE_RING_SLOTS);
    entry = g_mouse.ring[left];
    return true;
}

const MouseEntry* mouse_ring_front() {
    return g_mouse.read_index == g_mouse.write_index ? nullptr : &g_mouse.ring[g_mouse.read_index];
}

void mouse_release_all() { g_mouse.buttons = 0; }

void mouse_driver_report(uint16_t mask, int16_t x, int16_t y) {
    g_mouse.x = x;
    g_mouse.y = y;
    for (const ButtonBits& b : BUTTONS) {
        if (mask & b.down) g_mouse.buttons |= b.state;
        if (mask & b.up) g_mouse.buttons &= static_cast<uint16_t>(~b.state);
    }
    uint16_t conditions = mask & g_mouse.handler_mask;
    if (g_mouse.handler != nullptr && conditions != 0) g_mouse.handler(conditions, g_mouse.buttons, x, y);
}

void mouse_terminal_report(uint16_t button, uint16_t column, uint16_t row, bool release) {
    if (button & SGR_WHEEL_OR_EXTRA) return;
    int16_t wanted_x = cell_to_units(column);
    int16_t wanted_y = cell_to_units(row);
    int16_t x = in_range(wanted_x, 0, MOUSE_X_MAX);
    int16_t y = in_range(wanted_y, g_mouse.range_y_min, g_mouse.range_y_max);
    // A terminal larger than the screen reports cells the screen does not have.
    // A press there is no click on the edge cell the pointer is kept in: it is
    // dropped, and so is the release of a button that was not pressed on the
    // screen. A release that ends a drag from the screen still comes, on the
    // edge, so that the button is not left held.
    bool outside = wanted_x != x || wanted_y != y;
    uint16_t mask = (x != g_mouse.x || y != g_mouse.y) ? MOUSE_MOVED : 0;
    if ((button & SGR_MOTION) == 0) {
        uint16_t which = button & 3;
        if (which == SGR_NO_BUTTON) {
            // A legacy release names no button: every button that is down comes up.
            if (release)
                for (const ButtonBits& b : BUTTONS)
                    if (g_mouse.buttons & b.state) mask |= b.up;
        } else if (release) {
            if (g_mouse.buttons & BUTTONS[which].state) mask |= BUTTONS[which].up;
        } else if (!outside) {
            mask |= BUTTONS[which].down;
        }
    }
    if (mask != 0) mouse_driver_report(mask, x, y);
}
