// Allocating and freeing a window's records.
#include "toolkit/forms/window_records.h"

#include "toolkit/terminal/memory/memory.h"

// The item array is allocated only when there are sections, and each array only when the one
// before it succeeded; the counts are stored even when no array is allocated for them.
WindowRec* window_records_alloc(int16_t sections, int16_t items, int16_t buttons) {
    // The record comes from mem_alloc zeroed, so every array pointer and saved_background stays
    // null until allocated, and window_records_free can be handed a half-built record.
    auto* w = static_cast<WindowRec*>(mem_alloc(1, sizeof(WindowRec)));
    if (w == nullptr) return nullptr;
    w->section_count = sections;
    w->item_count = items;
    w->button_count = buttons;
    bool ok = true;
    if (sections > 0) {
        w->sections = static_cast<SectionRec*>(mem_alloc(sections, sizeof(SectionRec)));
        ok = w->sections != nullptr;
        if (ok && items > 0) {
            w->items = static_cast<ItemRec*>(mem_alloc(items, sizeof(ItemRec)));
            ok = w->items != nullptr;
        }
    }
    if (ok && buttons > 0) {
        w->buttons = static_cast<ButtonRec*>(mem_alloc(buttons, sizeof(ButtonRec)));
        ok = w->buttons != nullptr;
    }
    // Any failed allocation frees whatever was already obtained through window_records_free.
    if (!ok) {
        window_records_free(w);
        return nullptr;
    }
    return w;
}

void window_records_free(WindowRec* w) {
    if (w == nullptr) return;
    mem_free(w->saved_background);
    mem_free(w->sections);
    mem_free(w->items);
    mem_free(w->buttons);
    mem_free(w);
}
