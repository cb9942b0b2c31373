#pragma once
// What the program's screens keep between calls: the frame and MAIN MENU
// handles (from ui_start and main_menu_build until ui_stop), the open wait
// window, and the descriptors that live as long as their form: the MAIN MENU's,
// the message box's and the wait window's. Every other screen builds its
// descriptors for one call.
#include <array>
#include <cstdint>

#include "screens/menu_lines.h"
#include "toolkit/forms/form_desc.h"

inline constexpr int MAIN_MENU_LINES = 4;

struct ScreensState {
    int16_t frame;             // the WIN_SCREEN frame; 0 before ui_start
    int16_t main_menu;         // 0 before main_menu_build
    int16_t wait;              // the "** Please Wait **" window; 0 when none is open
    int16_t toolkit_started;   // -1 between a ui_start that worked and ui_stop

    SectionDesc main_menu_section;
    std::array<ItemDesc, MAIN_MENU_LINES> main_menu_items;
    char main_menu_captions[MAIN_MENU_LINES][MENU_CAPTION_SIZE];

    SectionDesc message_section;
    ButtonDesc message_button;

    SectionDesc wait_section;
};

extern ScreensState g_screens;

// Back to the state at load: no handles, empty descriptors. Forms built on the
// old descriptors must be gone (forms_reset) before this is called.
void screens_state_reset();
