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

constexpr MessageKindRow MESSAGE_KINDS[] = {
    {0, {"Message", WIN_DIALOG}},
    {1, {"Warning", WIN_WARNING}},
};
constexpr MessageKind MESSAGE_OTHER = {"ERROR", WIN_ERROR};

}  // namespace

MessageKind message_kind(int16_t kind) {
    for (const auto& row : MESSAGE_KINDS)
        if (row.kind == kind) return row.shown;
    return MESSAGE_OTHER;
}

int16_t message_box_open(int16_t kind, const char* text) {
    const MessageKind shown = message_kind(kind);
    g_screens.message_section = SectionDesc{};
    g_screens.message_section.text = text;
    g_screens.message_button = ButtonDesc{};
    g_screens.message_button.label = "Continue";
    g_screens.message_button.code = 0;
    g_screens.message_button.help = "<Enter> to continue";
    g_screens.message_button.key = KEY_ENTER;
    int16_t handle = form_create(shown.window, 0, shown.title, &g_screens.message_section,
                                 &g_screens.message_button);
    if (handle >= FORM_FIRST_HANDLE) form_show(handle);
    return handle;
}
