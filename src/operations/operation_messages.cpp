// Telling an operation's messages: one at a time, never on top of the wait window.
#include "operations/operation_messages.h"

#include <string>

#include "bios/machine_events.h"

// The hold ends even when none was begun, since each hook is optional and the message may wait
// indefinitely.
void op_tell(const OperationContext& ctx, int16_t kind, const char* text) {
    op_write_hold_end(ctx);
    ctx.prompts->message(kind, text);
}

void op_report(const OperationContext& ctx, const char* text, bool wait_is_open) {
    if (wait_is_open) ctx.prompts->wait_close();
    op_tell(ctx, BOX_ERROR, text);
}

void op_report_datafile(const OperationContext& ctx, DataFileMessage refusal, bool wait_is_open) {
    op_report(ctx, datafile_message(refusal), wait_is_open);
}

// For a text "X" and a note "N", the error reads "X", an empty line, then "N"; with an empty note
// only "X" is shown.
void op_report_flash_failure(const OperationContext& ctx, const char* text, bool wait_is_open) {
    const std::string note = machine_take_failure_note();
    if (note.empty()) {
        op_report(ctx, text, wait_is_open);
        return;
    }
    const std::string full = std::string(text) + "\n\n" + note;
    op_report(ctx, full.c_str(), wait_is_open);
}
