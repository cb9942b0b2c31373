// Showing an operation's failure: one error box, never on top of the wait window.
#include "operations/operation_messages.h"

#include <string>

#include "bios/machine_events.h"
#include "screens/screen_ops.h"

void op_report(const char* text, int16_t mode, bool wait_is_open) {
    if (wait_is_open) wait_close();
    message_box(MSG_ERROR, text, mode);
}

void op_report_flash_failure(const char* text, int16_t mode, bool wait_is_open) {
    const std::string note = machine_take_failure_note();
    if (note.empty()) {
        op_report(text, mode, wait_is_open);
        return;
    }
    const std::string full = std::string(text) + "\n\n" + note;
    op_report(full.c_str(), mode, wait_is_open);
}
