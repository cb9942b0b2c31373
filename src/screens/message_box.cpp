// The message box. In automatic mode it draws nothing and sounds the endless
// alarm with the message as its reason. Until the program's forms exist, an
// interactive message goes to standard output: the title, an empty line, the text.
#include <cstdio>

#include "app/machine_signals.h"
#include "screens/screen_ops.h"

namespace {

struct MessageKindRow {
    int16_t kind;
    const char* title;
};

constexpr MessageKindRow MESSAGE_KINDS[] = {
    {MSG_MESSAGE, "Message"},
    {MSG_WARNING, "Warning"},
};

const char* message_title(int16_t kind) {
    for (const auto& row : MESSAGE_KINDS)
        if (row.kind == kind) return row.title;
    return "ERROR";
}

}  // namespace

int16_t message_box(int16_t kind, const char* text, int16_t mode) {
    const char* title = message_title(kind);
    if (mode == MODE_AUTOMATIC) alarm(text);
    std::printf("%s\n\n", title);
    std::printf("%s\n", text);
    std::fflush(stdout);
    return 0;
}
