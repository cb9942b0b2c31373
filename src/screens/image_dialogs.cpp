// "Data Image Information" and "VERIFY IMAGE", each run once. VERIFY IMAGE is
// the last question before a FLASH area is erased: only what is typed once it
// is on the terminal answers it.
#include <memory>
#include <new>

#include "screens/image_forms.h"
#include "screens/screen_messages.h"
#include "screens/screen_ops.h"
#include "toolkit/forms/forms.h"
#include "toolkit/terminal/input/type_ahead.h"

namespace {

// Runs a shown form once and takes it down: -1 when a button with that code
// ended it, else 0.
int16_t run_once(int16_t handle) {
    if (handle < FORM_FIRST_HANDLE) return SCREEN_CANCEL;
    RunResult result{};
    int16_t answer = form_run(handle, &result) == 0 && result.code == SCREEN_ACCEPT ? SCREEN_ACCEPT
                                                                                   : SCREEN_CANCEL;
    form_destroy(handle);
    return answer;
}

}  // namespace

int16_t image_info_dialog(FlashFileHeader* header, int16_t count, const char* file_name) {
    std::unique_ptr<ImageInfoForm> form(new (std::nothrow) ImageInfoForm());
    if (!form) {
        message_box(BOX_ERROR, MSG_DIALOG_NO_MEMORY);
        return SCREEN_CANCEL;
    }
    image_info_fill(form.get(), header, count, file_name);
    int16_t answer = run_once(image_info_open(form.get()));
    image_info_take(*form, header);
    return answer;
}

int16_t verify_image_dialog(const FlashFileHeader* header) {
    std::unique_ptr<VerifyImageForm> form(new (std::nothrow) VerifyImageForm());
    if (!form) {
        message_box(BOX_ERROR, MSG_DIALOG_NO_MEMORY);
        return SCREEN_CANCEL;
    }
    verify_image_fill(form.get(), *header);
    int16_t handle = verify_image_open(form.get());
    if (handle >= FORM_FIRST_HANDLE) input_drop_typed_ahead();
    return run_once(handle);
}
