// The item table: one row per item type, and the dispatch to the handlers.
#include "toolkit/forms/item_table.h"

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/item_setup.h"
#include "toolkit/forms/paint_list.h"
#include "toolkit/forms/paint_option_row.h"
#include "toolkit/forms/paint_values.h"

// Handlers arrive with the item types' own files; a null handler leaves the
// item drawn but not operated (the text box has none by design).
const ItemOps ITEM_OPS[ITEM_TYPE_COUNT] = {
    /* ITEM_TEXT      */ {nullptr, paint_text_value, size_text_value, nullptr},
    /* ITEM_CHARSET   */ {nullptr, paint_text_value, size_text_value, nullptr},
    /* ITEM_KEYNAME   */ {nullptr, paint_text_value, size_text_value, nullptr},
    /* ITEM_INT       */ {nullptr, paint_number_value, size_number_value, nullptr},
    /* ITEM_UINT      */ {nullptr, paint_number_value, size_number_value, nullptr},
    /* ITEM_ULONG     */ {nullptr, paint_number_value, size_number_value, nullptr},
    /* ITEM_HEX       */ {nullptr, paint_number_value, size_number_value, nullptr},
    /* ITEM_HEXLONG   */ {nullptr, paint_number_value, size_number_value, nullptr},
    /* ITEM_DATE      */ {nullptr, paint_date_time_value, size_date_value, nullptr},
    /* ITEM_TIME      */ {nullptr, paint_date_time_value, size_time_value, nullptr},
    /* ITEM_TEXTBOX   */ {nullptr, paint_textbox_value, size_textbox_value, nullptr},
    /* ITEM_LIST      */ {nullptr, paint_list_value, size_list_value, prepare_list},
    /* ITEM_CHECKLIST */ {nullptr, paint_list_value, size_marked_list_value, prepare_list},
    /* ITEM_RADIOLIST */ {nullptr, paint_list_value, size_marked_list_value, prepare_list},
    /* ITEM_RADIOROW  */ {nullptr, paint_option_row_value, size_option_row_value, prepare_option_row},
    /* ITEM_CHECKROW  */ {nullptr, paint_option_row_value, size_option_row_value, prepare_option_row},
};

const ItemOps* item_ops(int16_t type) {
    if (type < 0 || type >= ITEM_TYPE_COUNT) return nullptr;
    return &ITEM_OPS[type];
}

void item_dispatch(int16_t window, RunResult* result) {
    const WindowRec* w = form_window(window);
    if (w == nullptr || w->item_count == 0 || w->current_item < 0 || w->current_item >= w->item_count)
        return;
    const ItemOps* ops = item_ops(w->items[w->current_item].descriptor->type);
    if (ops != nullptr && ops->run != nullptr) ops->run(window, result);
}
