// The message box's descriptors and window.
#include "screens/message_form.h"

#include "screens/screens_state.h"
#include "toolkit/forms/forms.h"
#include "toolkit/terminal/input/keys.h"

namespace {

struct MessageKindRow {
    int16_t kind;
    MessageKind shown;
};

// Only kinds 0 and 1 have rows of their own.
constexpr MessageKindRow MESSAGE_KINDS[] = {
    {0, {"Message", WIN_DIALOG}},
    {1, {"Warning", WIN_WARNING}},
};
constexpr MessageKind MESSAGE_OTHER = {"ERROR", WIN_ERROR};

}  // namespace

// A linear search over the rows; any kind without a row, such as 2 or -1, falls back to the ERROR
// box.
MessageKind message_kind(int16_t kind) {
    for (const auto& row : MESSAGE_KINDS)
        if (row.kind == kind) return row.shown;
    return MESSAGE_OTHER;
}

// The form keeps pointers to form->section and form->button, so *form must outlive the box.
int16_t message_box_open(MessageBoxForm* form, int16_t kind, const char* text) {
    const MessageKind shown = message_kind(kind);
    form->section = SectionDesc{};
    form->section.text = text;
    form->button = ButtonDesc{};
    form->button.label = "Continue";
    // The only button returns code 0, so the box ends the same way whichever way it is closed.
    form->button.code = 0;
    form->button.help = "<Enter> to continue";
    form->button.key = KEY_ENTER;
    int16_t handle = form_create(shown.window, 0, shown.title, &form->section, &form->button);
    if (handle >= FORM_FIRST_HANDLE) form_show(handle);
    return handle;
}
