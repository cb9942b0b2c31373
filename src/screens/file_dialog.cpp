// The two file dialogs: the form is run again and again until a path is chosen
// or the dialog is cancelled; between runs the lists follow the path.
#include <memory>
#include <new>

#include "screens/file_dialog_form.h"
#include "screens/screen_messages.h"
#include "screens/screen_ops.h"
#include "toolkit/forms/forms.h"

namespace {

// Runs the form until a run ends in an accepted choice or in a cancel. On entry path holds the
// starting name or pattern; on return it holds the chosen path only with SCREEN_ACCEPT.
int16_t file_dialog(DriveTable& drives, FileDialogKind kind, std::string& path,
                    const SavePathCheck& check) {
    std::unique_ptr<FileDialogForm> form(new (std::nothrow) FileDialogForm());
    if (!form) {
        message_box(BOX_ERROR, MSG_DIALOG_NO_MEMORY);
        path.clear();
        return SCREEN_CANCEL;
    }
    file_dialog_fill(form.get(), drives, kind, path);
    // fill has already used path as the starting name, so it is emptied here; every return other
    // than SCREEN_ACCEPT then leaves it empty.
    path.clear();
    file_dialog_list(form.get());
    int16_t handle = file_dialog_open(form.get());
    // Creation failed, so there is no handle to destroy; the unique_ptr still frees the form.
    if (handle < FORM_FIRST_HANDLE) return SCREEN_CANCEL;

    int16_t answer = SCREEN_CANCEL;
    for (;;) {
        RunResult result{};
        // A run that does not end normally ends the dialog, which then answers SCREEN_CANCEL.
        if (form_run(handle, &result) != 0) break;
        std::string chosen;
        DialogStep step = file_dialog_step(form.get(), handle, result, &chosen);
        if (step == DialogStep::CANCELLED) break;
        if (step == DialogStep::CHOSEN && check) {
            // A path the check refuses gets its message, and the same form is run again; path
            // stays empty.
            if (const char* refusal = check(chosen)) {
                message_box(BOX_ERROR, refusal);
                continue;
            }
        }
        if (step == DialogStep::CHOSEN) {
            path = chosen;
            answer = SCREEN_ACCEPT;
            break;
        }
    }
    form_destroy(handle);
    return answer;
}

}  // namespace

int16_t open_file_dialog(DriveTable& drives, std::string& path) {
    // The open dialog passes no check, so any CHOSEN path is accepted.
    return file_dialog(drives, FileDialogKind::OPEN, path, nullptr);
}
int16_t save_file_dialog(DriveTable& drives, std::string& path, SavePathCheck check) {
    return file_dialog(drives, FileDialogKind::SAVE, path, check);
}
