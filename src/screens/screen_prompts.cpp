// Each prompt of the operations as the screen that asks it.
#include "screens/screen_prompts.h"

#include <cstdlib>

#include "screens/screen_ops.h"

void ScreenPrompts::message(int16_t kind, const char* text) { message_box(kind, text); }

void ScreenPrompts::wait_open() { ::wait_open(wait_); }

// The busy indicator shows that work goes on, not how far it is.
void ScreenPrompts::wait_pump(uint64_t, uint64_t) { ::wait_pump(wait_); }

void ScreenPrompts::wait_close() { ::wait_close(wait_); }

int16_t ScreenPrompts::choose_area(int16_t n, const AreaRecord* table, int16_t purpose) {
    return area_menu(n, table, purpose);
}

bool ScreenPrompts::open_file(std::string* path) { return open_file_dialog(drives_, *path) == SCREEN_ACCEPT; }

bool ScreenPrompts::save_file(std::string* path, SavePathCheck check) {
    return save_file_dialog(drives_, *path, check) == SCREEN_ACCEPT;
}

bool ScreenPrompts::image_info(FlashFileHeader* header, int16_t count, const char* file_name) {
    return image_info_dialog(header, count, file_name) == SCREEN_ACCEPT;
}

bool ScreenPrompts::verify_image(const FlashFileHeader& header) {
    return verify_image_dialog(&header) == SCREEN_ACCEPT;
}

void ScreenPrompts::success_signal() {
    if (signals_.success_signal) signals_.success_signal();
}

void ScreenPrompts::alarm(const char* reason) {
    if (signals_.alarm) signals_.alarm(reason);
    std::abort();   // the machine's alarm never returns
}
