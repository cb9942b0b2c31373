// The forms layer's state and its reset.
#include "toolkit/forms/forms_state.h"

#include <cstring>

#include "toolkit/forms/window_records.h"
#include "toolkit/terminal/memory/memory.h"

FormsState g_forms;

namespace {

constexpr int16_t F1_MARK_LENGTH = 7;   // "F1=Help"
constexpr int16_t F1_MARK_RIGHT = 79;
constexpr CascadePlace FIRST_DIALOG_PLACE = {3, 2};
constexpr int16_t PINNED_HELP_LINES = 5;

}  // namespace

void forms_reset() {
    // The records and saved cells are freed before the memset, which would erase the pointers to
    // them.
    for (WindowRec*& slot : g_forms.slots) {
        window_records_free(slot);
        slot = nullptr;
    }
    mem_free(g_forms.help.saved_cells);
    for (BusyRecord& b : g_forms.busy) mem_free(b.saved_cells);
    std::memset(&g_forms, 0, sizeof g_forms);
    // This is the only field not left at zero after the reset.
    g_forms.dialog_depth = 1;
}

void forms_set_start_values() {
    if (g_forms.pinned_help_lines == 0) g_forms.pinned_help_lines = PINNED_HELP_LINES;
    g_forms.f1_mark.length = F1_MARK_LENGTH;
    // The 7-character mark takes columns 72 to 78 of row 0.
    g_forms.f1_mark.column = F1_MARK_RIGHT - F1_MARK_LENGTH;
    g_forms.cascade[1] = FIRST_DIALOG_PLACE;
    g_forms.busy_current = 0;
}

WindowRec* form_window(int16_t handle) {
    // Handle 100 maps to slot 0 and 149 to slot 49; any other number, including the 0 that
    // form_top_handle gives for an empty stack, returns null.
    int slot = handle - FORM_FIRST_HANDLE;
    if (slot < 0 || slot >= FORM_SLOTS) return nullptr;
    return g_forms.slots[slot];
}

int16_t form_top_handle() {
    if (g_forms.live_count <= 0) return 0;
    return g_forms.stack[g_forms.live_count - 1];
}

bool form_is_top(int16_t handle) {
    // This is true only when the stack is non-empty, the handle is its last entry, and that slot
    // holds a record.
    return g_forms.live_count > 0 && form_top_handle() == handle && form_window(handle) != nullptr;
}
