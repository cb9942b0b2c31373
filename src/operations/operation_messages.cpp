// Showing an operation's failure: one error box, never on top of the wait window.
#include "operations/operation_messages.h"

#include "screens/screen_ops.h"

void op_report(const char* text, int16_t mode, bool wait_is_open) {
    if (wait_is_open) wait_close();
    message_box(MSG_ERROR, text, mode);
}
