// The screens that the operations call, as they stand until the forms' run loop
// is there: the area menu answers "Return to Main Menu" and the dialogs answer
// cancel, so every operation ends without touching a FLASH area or a file.
#include <cstring>

#include "datafile/flash_file_format.h"
#include "screens/screen_ops.h"

int16_t area_menu(int16_t n, const AreaRecord*, int16_t) { return int16_t(n + 1); }

int16_t open_file_dialog(std::string& path) {
    path.clear();
    return SCREEN_CANCEL;
}

int16_t save_file_dialog(std::string& path) {
    path.clear();
    return SCREEN_CANCEL;
}

// Stamps and clears the header as the real dialog does, so a caller sees the same
// header whichever answer comes back.
int16_t image_info_dialog(FlashFileHeader* header, int16_t, const char*) {
    header_set_timestamp(header, timestamp_now());
    std::memset(header->title, 0, sizeof header->title);
    return SCREEN_CANCEL;
}

int16_t verify_image_dialog(const FlashFileHeader*) { return SCREEN_CANCEL; }
