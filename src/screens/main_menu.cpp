// The MAIN MENU's lines, build and choice.
#include "screens/main_menu.h"

#include <cstring>

#include "screens/menu_lines.h"
#include "screens/screens_state.h"
#include "toolkit/forms/forms.h"

namespace {

struct MainMenuLine {
    const char* caption;
    const char* help;
};

// The rows must stay in the order of MAIN_MENU_VERIFY through MAIN_MENU_EXIT, because
// main_menu_choose returns the chosen line's index as the operation.
constexpr MainMenuLine MAIN_MENU_TABLE[MAIN_MENU_LINES] = {
    {"Verify Flash Memory Area with a File",
     "<Enter> to verify a FLASH memory area with a data file. The data file must be accessible "
     "on a drive (hard disk, floppy, or network)."},
    {"Save FLASH Memory Area to a File",
     "<Enter> to save a FLASH memory area to a file. The resulting data file can be used to "
     "re-program a FLASH area."},
    {"Update FLASH Memory Area from a File",
     "<Enter> to Update a FLASH memory area with a data image. The data file must be accessible "
     "on a drive (hard disk, floppy, or network). \nWARNING: This action will destroy the "
     "contents of the specified FLASH area."},
    {"Exit Program", "<Enter> to exit the program "},
};

}  // namespace

void main_menu_build(ScreenFrame& screen) {
    // Local storage is enough here, since it holds only pointers to the table's static texts.
    const char* helps[MAIN_MENU_LINES];
    for (int i = 0; i < MAIN_MENU_LINES; ++i) {
        // Every caption is shorter than the copy limit, so strncpy pads the rest of the 50-byte
        // slot with zeros.
        std::strncpy(screen.main_menu_captions[i], MAIN_MENU_TABLE[i].caption,
                     MENU_CAPTION_SIZE - 1);
        helps[i] = MAIN_MENU_TABLE[i].help;
    }
    menu_lines_link(&screen.main_menu_section, screen.main_menu_items.data(),
                    screen.main_menu_captions, helps, MAIN_MENU_LINES);
    // The menu has no buttons: a line ends the run by Enter or a double click.
    screen.main_menu = form_create(WIN_DIALOG, FORM_OPT_PINNED_HELP, "MAIN MENU",
                                   &screen.main_menu_section, nullptr);
    form_show(screen.main_menu);
}

int16_t main_menu_choose(ScreenFrame& screen) {
    RunResult result{};
    if (form_run(screen.main_menu, &result) != 0) return MAIN_MENU_NONE;
    // A run that ended on no line, like a failed run, gives MAIN_MENU_NONE.
    int chosen = menu_line_chosen(screen.main_menu_items.data(), MAIN_MENU_LINES, result);
    return chosen < 0 ? MAIN_MENU_NONE : int16_t(chosen);
}
