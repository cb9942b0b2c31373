#pragma once
// The message box's form: one section holding the message and the button
// "Continue" (Enter), in a box titled by the message kind: 0 "Message" (a
// dialog in the cascade's colours), 1 "Warning" (a warning box), any other
// "ERROR" (an error box).
#include <cstdint>

#include "screens/screens_state.h"
#include "toolkit/forms/form_desc.h"

struct MessageKind {
    const char* title;
    WindowKind window;
};

// The title and window kind of a message kind.
MessageKind message_kind(int16_t kind);

// Creates and shows the box for text (line feeds break lines, tabs every 8
// columns) on the descriptors in form, which must outlive the box; returns the
// handle (or the toolkit's refusal, below 100).
int16_t message_box_open(MessageBoxForm* form, int16_t kind, const char* text);
