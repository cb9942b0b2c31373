// The one way the FLASH Data File readers report a failure: the wait window goes
// first (when the caller has it open), then the error box in the caller's mode.
#include "datafile/datafile_messages.h"
#include "screens/screen_ops.h"

void datafile_report(DataFileMessage m, int16_t mode, bool wait_open) {
    if (wait_open) wait_close();
    message_box(MSG_ERROR, datafile_message(m), mode);
}
