// The area menu: built, run once and taken down for each operation.
#include <memory>
#include <new>

#include "screens/area_menu_form.h"
#include "screens/screen_messages.h"
#include "screens/screen_ops.h"
#include "toolkit/forms/forms.h"

int16_t area_menu(int16_t n, const AreaRecord* table, int16_t purpose) {
    const int16_t cancel = int16_t(n + 1);
    std::unique_ptr<AreaMenuForm> form(new (std::nothrow) AreaMenuForm());
    if (!form) {
        // Without room for the captions there is no menu: the operation is cancelled.
        message_box(BOX_ERROR, MSG_DIALOG_NO_MEMORY);
        return cancel;
    }
    area_menu_fill(form.get(), n, table, purpose);
    int16_t handle = form_create(WIN_DIALOG, FORM_OPT_PINNED_HELP, area_menu_title(purpose),
                                 &form->section, nullptr);
    if (handle < FORM_FIRST_HANDLE) return cancel;
    form_show(handle);
    RunResult result{};
    int16_t answer = form_run(handle, &result) == 0 ? area_menu_answer(*form, result) : cancel;
    form_destroy(handle);
    return answer;
}
