// The item table: one row per item type, and the dispatch to the handlers.
#include "toolkit/forms/item_table.h"

#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/item_date_time.h"
#include "toolkit/forms/item_list.h"
#include "toolkit/forms/item_number.h"
#include "toolkit/forms/item_option_row.h"
#include "toolkit/forms/item_setup.h"
#include "toolkit/forms/item_text.h"
#include "toolkit/forms/paint_list.h"
#include "toolkit/forms/paint_option_row.h"
#include "toolkit/forms/paint_values.h"

// A null handler leaves the item drawn but not operated: the text box.
const ItemOps ITEM_OPS[ITEM_TYPE_COUNT] = {
    /* ITEM_TEXT      */ {run_text_item, paint_text_value, size_text_value, prepare_text},
    /* ITEM_CHARSET   */ {run_text_item, paint_text_value, size_text_value, prepare_text},
    /* ITEM_KEYNAME   */ {run_text_item, paint_text_value, size_text_value, prepare_text},
    /* ITEM_INT       */ {run_number_item, paint_number_value, size_number_value, nullptr},
    /* ITEM_UINT      */ {run_number_item, paint_number_value, size_number_value, nullptr},
    /* ITEM_ULONG     */ {run_number_item, paint_number_value, size_number_value, nullptr},
    /* ITEM_HEX       */ {run_number_item, paint_number_value, size_number_value, nullptr},
    /* ITEM_HEXLONG   */ {run_number_item, paint_number_value, size_number_value, nullptr},
    /* ITEM_DATE      */ {run_date_time_item, paint_date_time_value, size_date_value, nullptr},
    /* ITEM_TIME      */ {run_date_time_item, paint_date_time_value, size_time_value, nullptr},
    /* ITEM_TEXTBOX   */ {nullptr, paint_textbox_value, size_textbox_value, prepare_textbox},
    /* ITEM_LIST      */ {run_list_item, paint_list_value, size_list_value, prepare_list},
    /* ITEM_CHECKLIST */ {run_list_item, paint_list_value, size_marked_list_value, prepare_list},
    /* ITEM_RADIOLIST */ {run_list_item, paint_list_value, size_marked_list_value, prepare_list},
    /* ITEM_RADIOROW  */ {run_option_row_item, paint_option_row_value, size_option_row_value, prepare_option_row},
    /* ITEM_CHECKROW  */ {run_option_row_item, paint_option_row_value, size_option_row_value, prepare_option_row},
};

// Any type outside 0 .. ITEM_TYPE_COUNT - 1, negative ones included, gets null. item_setup then
// sizes the item 0 x 0 and prepares nothing.
const ItemOps* item_ops(int16_t type) {
    if (type < 0 || type >= ITEM_TYPE_COUNT) return nullptr;
    return &ITEM_OPS[type];
}

void item_dispatch(int16_t window, RunResult* result) {
    const WindowRec* w = form_window(window);
    // A handle that names no window, a window without items or an out-of-range current item
    // returns without touching the result.
    if (w == nullptr || w->item_count == 0 || w->current_item < 0 || w->current_item >= w->item_count)
        return;
    // The current item's descriptor type picks the row. The text box's row has a null handler, so
    // dispatching to it does nothing.
    const ItemOps* ops = item_ops(w->items[w->current_item].descriptor->type);
    // Returns only when the handler returns, with the result as the handler left it.
    if (ops != nullptr && ops->run != nullptr) ops->run(window, result);
}
