// Mouse set-up and shut-down around the toolkit's run.
#include "toolkit/terminal/display/mouse_setup.h"

#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/input/mouse_state.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/screen/screen_state.h"

void mouse_setup(uint16_t options) {
    g_mouse.off = (options & SCREEN_OPT_NO_MOUSE) ? -1 : 0;
    if (g_mouse.off == -1) return;
    if (mousedrv_reset() == -1) {
        g_mouse.off = -1;
        return;
    }
    mousedrv_show();
    mousedrv_swap_handler(0xFF, mousedrv_callback, &g_mouse.saved_mask, &g_mouse.saved_handler);
    // The pointer reaches the last row of the screen really in use (43 or 50
    // rows), and no row below it.
    int rows = g_screen.config.rows != 0 ? g_screen.config.rows : 25;
    mousedrv_set_vertical_range(0, static_cast<int16_t>(rows * MOUSE_UNITS_PER_CELL - 1));
    mousedrv_set_position(0, 0);
}

void mouse_shutdown() {
    if (g_mouse.off == -1) return;
    mousedrv_hide();
    mousedrv_swap_handler(g_mouse.saved_mask, g_mouse.saved_handler, nullptr, nullptr);
    g_mouse.saved_mask = 0;
    g_mouse.saved_handler = nullptr;
}
