// The message box: shown until the user chooses "Continue" (Enter, Space or a
// click; Esc only beeps). Only what is typed once the box is on the terminal
// answers it: keys typed ahead (an Enter pressed during a long step) are
// dropped.
#include "screens/message_form.h"
#include "screens/screen_ops.h"
#include "toolkit/forms/forms.h"
#include "toolkit/terminal/input/type_ahead.h"

int16_t message_box(int16_t kind, const char* text) {
    MessageBoxForm form;   // lives until the box is gone, below
    int16_t handle = message_box_open(&form, kind, text);
    if (handle < FORM_FIRST_HANDLE) return 0;   // a message that cannot be shown is lost
    input_drop_typed_ahead();
    RunResult result{};
    form_run(handle, &result);
    form_destroy(handle);
    return 0;
}
