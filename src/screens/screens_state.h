#pragma once
// What the program's screens keep between calls, each held by whoever keeps
// the screen: the frame and the MAIN MENU (handles and descriptors, from
// ui_start and main_menu_build until ui_stop) by the interactive run, the open
// wait window by the prompts that open it, and the message box's descriptors
// by the one call that shows the box. Every other screen builds its
// descriptors for one call.
#include <array>
#include <cstdint>

#include "screens/menu_lines.h"
#include "toolkit/forms/form_desc.h"

inline constexpr int MAIN_MENU_LINES = 4;

struct ScreenFrame {
    int16_t frame = 0;             // the WIN_SCREEN frame; 0 before ui_start
    int16_t main_menu = 0;         // 0 before main_menu_build
    int16_t toolkit_started = 0;   // -1 between a ui_start that worked and ui_stop

    SectionDesc main_menu_section{};
    std::array<ItemDesc, MAIN_MENU_LINES> main_menu_items{};
    char main_menu_captions[MAIN_MENU_LINES][MENU_CAPTION_SIZE]{};
};

struct MessageBoxForm {
    SectionDesc section{};
    ButtonDesc button{};
};

struct WaitWindow {
    int16_t handle = 0;   // the "** Please Wait **" window; 0 when none is open
    SectionDesc section{};
};
