// A form's life: form_create builds and lays out the window record,
// form_show saves the screen under it and draws it, form_refresh_item reads one
// item again, form_destroy puts the screen back and frees everything.
#include <cstring>

#include "toolkit/forms/busy_indicator.h"
#include "toolkit/forms/button_row.h"
#include "toolkit/forms/focus_mark.h"
#include "toolkit/forms/focus_move.h"
#include "toolkit/forms/form_layout.h"
#include "toolkit/forms/forms.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/help_window.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/forms/item_setup.h"
#include "toolkit/forms/navigation.h"
#include "toolkit/forms/paint_box.h"
#include "toolkit/forms/paint_clip.h"
#include "toolkit/forms/paint_form.h"
#include "toolkit/forms/status_lines.h"
#include "toolkit/forms/window_kinds.h"
#include "toolkit/forms/window_records.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/frame_chars.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/memory/memory.h"

namespace {

constexpr uint8_t DESTROYED_SCREEN_ATTR = 0x07;

struct ListCounts {
    int sections = 0;
    int items = 0;
    int buttons = 0;
    int hotkeys = 0;
};

// Each loop stops once its count passes INT16_MAX, so an over-long list shows as INT16_MAX + 1 and
// form_create refuses it; only buttons with a nonzero key count as hotkeys.
ListCounts count_lists(SectionDesc* sections, ButtonDesc* buttons) {
    ListCounts n;
    for (SectionDesc* s = sections; s != nullptr && n.sections <= INT16_MAX; s = s->next) {
        n.sections++;
        for (ItemDesc* i = s->items; i != nullptr && n.items <= INT16_MAX; i = i->next) n.items++;
    }
    for (ButtonDesc* b = buttons; b != nullptr && n.buttons <= INT16_MAX; b = b->next) {
        n.buttons++;
        if (b->key != 0) n.hotkeys++;
    }
    return n;
}

// Step 8 of creation: every section and item record from its descriptor.
void set_up_records(WindowRec& w, int16_t start_width) {
    // Item indices run on across sections: two items in section 0 and three in section 1 give
    // section 1 items 2 to 4. The last ITEM_TIME item becomes time_item; with none it stays -1.
    w.time_item = -1;
    int16_t item = 0;
    int16_t s = 0;
    for (SectionDesc* sd = w.section_list; sd != nullptr; sd = sd->next, ++s) {
        section_setup(w, s, sd, item, start_width);
        for (ItemDesc* d = sd->items; d != nullptr; d = d->next, ++item) {
            ItemRec& rec = w.items[item];
            rec.descriptor = d;
            rec.section = s;
            item_setup(w, item, start_width);
            if (d->type == ITEM_TIME) w.time_item = item;
        }
    }
}

int16_t free_slot() {
    for (int16_t slot = 0; slot < FORM_SLOTS; ++slot)
        if (g_forms.slots[slot] == nullptr) return slot;
    return -1;
}

// The window just under the top of the stack; 0 when fewer than two are live, which callers avoid
// by checking live_count > 1 first.
int16_t handle_below() {
    return g_forms.live_count >= 2 ? g_forms.stack[g_forms.live_count - 2] : 0;
}

// The window below a new top window gives up its focus bar, help window,
// scroll bar and button row while the new window is on top.
void make_inactive(int16_t handle) {
    WindowRec* w = form_window(handle);
    if (w == nullptr) return;
    RedrawGuard guard;
    // The focus bar is removed only where it is drawn and in view; focus.item is cleared in any
    // case, so make_active later moves the focus in from none (-1).
    if (w->state == STATE_ITEM_FOCUS && w->focus.item != nullptr && item_visible(*w, w->current_item))
        focus_remove(handle);
    w->focus.item = nullptr;
    g_forms.clicks.count = 0;
    help_close(handle);
    uint8_t blank = w->colours[ROLE_WINDOW];
    // Blanks the scroll-bar column and the button rows in the window colour; make_active draws
    // both again.
    clip_fill_rows(' ', w->first_client_row, w->right_inner_column, 1, w->client_rows, blank);
    if (w->button_rows > 0)
        clip_fill_rows(' ', w->last_client_row + 2, w->left + 1, w->width - 2, w->button_rows, blank);
}

// The window below gets back what make_inactive took.
void make_active(int16_t handle) {
    WindowRec* w = form_window(handle);
    if (w == nullptr) return;
    RedrawGuard guard;
    // The scroll bar comes back only for a form of more than one page, in the column and rows that
    // make_inactive blanked.
    if (w->pages > 1)
        draw_scroll_bar(handle, w->first_client_row, w->right_inner_column, w->client_rows, 0,
                        w->client_rows, SCROLL_FORM, -1);
    if (w->button_rows > 0) draw_buttons(handle);
    w->focus.item = nullptr;
    if (w->state == STATE_BUTTON_FOCUS) focus_button(handle, -1, w->current_button);
    else if (w->item_count > 0) focus_move(handle, -1, w->current_item);
    status_line(handle);
}

}  // namespace

int16_t form_create(WindowKind kind, int16_t options, const char* title, SectionDesc* sections,
                    ButtonDesc* buttons) {
    const WindowKindRow* row = window_kind_row(kind);
    // An unknown kind is refused with NO_MEMORY, as are a full slot table or stack, too many
    // hotkeys and a list past INT16_MAX; all of these are checked before any memory is taken.
    if (row == nullptr) return status_code(FormStatus::NO_MEMORY);
    if (kind == WIN_SCREEN && g_forms.screen_frame != 0) return status_code(FormStatus::SECOND_SCREEN);
    int16_t slot = free_slot();
    ListCounts n = count_lists(sections, buttons);
    if (slot < 0 || g_forms.live_count >= FORM_STACK_CAPACITY || n.hotkeys > FORM_HOTKEYS ||
        n.sections > INT16_MAX || n.items > INT16_MAX || n.buttons > INT16_MAX)
        return status_code(FormStatus::NO_MEMORY);

    WindowRec* w = window_records_alloc(static_cast<int16_t>(n.sections), static_cast<int16_t>(n.items),
                                        static_cast<int16_t>(n.buttons));
    if (w == nullptr) return status_code(FormStatus::NO_MEMORY);

    const int16_t rows = screen_rows();
    // The kind table is laid out for 25 rows: on a 50-row screen extra_rows is 25 and a dialog is
    // 45 rows high.
    const int16_t extra_rows = static_cast<int16_t>(rows - 25);
    w->kind = kind;
    w->options = options;
    w->title = title;
    w->section_list = sections;
    w->button_list = buttons;
    w->title_extra_lines = title == nullptr ? 0 : static_cast<int16_t>(title_line_count(title) - 1);
    w->top = static_cast<int16_t>(row->top + (row->top_follows_rows ? extra_rows : 0));
    w->left = row->left;
    w->height = static_cast<int16_t>(row->height + extra_rows);
    w->width = row->width;
    w->frame_style = row->frame_style;
    w->frame_characters = frame_chars(row->frame_style);
    int scheme = row->scheme;
    w->button_rows = 0;
    w->state = STATE_CREATED;
    if (kind == WIN_DIALOG) {
        CascadePlace place = cascade_place();
        w->top = place.top;
        w->left = place.left;
        // dialog_depth is 1 while no dialog is open, so the first dialog takes ODD_DIALOG_SCHEME,
        // the second its kind's scheme 1, and so on alternately.
        if (g_forms.dialog_depth % 2 != 0) scheme = ODD_DIALOG_SCHEME;
    }
    std::memcpy(w->colours, screen_config().scheme_table + scheme * SCHEME_ROLES, SCHEME_ROLES);

    set_up_records(*w, row->width);
    layout_sections(*w);
    FormStatus sized = size_window(*w, rows);
    // Pages divide the content by the client rows: a window without a client
    // row cannot show a form.
    if (sized == FormStatus::OK && w->client_rows < 1) sized = FormStatus::NO_MEMORY;
    // A failed layout frees only the record, because the cascade, the slot table and the stack
    // change only after this point.
    if (sized != FormStatus::OK) {
        window_records_free(w);
        return status_code(sized);
    }

    if (kind == WIN_DIALOG) cascade_push(*w);
    for (ButtonDesc* b = buttons; b != nullptr; b = b->next)
        if (b->key != 0) w->hotkeys[w->hotkey_count++] = {b->key, b->code};
    // Pages round up: 25 content rows over 10 client rows make 3 pages; make_active draws a scroll
    // bar only when pages > 1.
    w->pages = static_cast<int16_t>((w->content_rows + w->client_rows - 1) / w->client_rows);
    w->current_section = 0;
    w->current_item = 0;
    if (w->item_count > 0) w->current_section = w->items[0].section;
    w->current_button = 0;

    // A nonzero screen_frame makes form_create refuse a second WIN_SCREEN until form_destroy sets
    // it back to 0.
    if (kind == WIN_SCREEN) g_forms.screen_frame = -1;
    g_forms.slots[slot] = w;
    // The new window goes on top of the stack; its handle is the slot plus FORM_FIRST_HANDLE,
    // which form_destroy subtracts again.
    int16_t handle = static_cast<int16_t>(slot + FORM_FIRST_HANDLE);
    g_forms.stack[g_forms.live_count++] = handle;
    return handle;
}

int16_t form_show(int16_t handle) {
    if (!form_is_top(handle)) return status_code(FormStatus::NOT_TOP);
    WindowRec* w = form_window(handle);
    if (w->state != STATE_CREATED) return status_code(FormStatus::NOT_TOP);

    // The buffer for the background is taken before anything changes, so a
    // refused show leaves the screen and the window below as they were.
    ScreenCell* background = nullptr;
    // The saved rectangle is height + 1 rows by width + 2 columns, the same one form_destroy
    // writes back: a 20 by 76 dialog saves 21 by 78 cells.
    const int saved_rows = w->height + 1, saved_columns = w->width + 2;
    if (w->kind != WIN_SCREEN) {
        background = static_cast<ScreenCell*>(mem_alloc(saved_rows * saved_columns, sizeof(ScreenCell)));
        // Only WIN_ERROR is shown without a buffer; its saved_background stays null, and
        // form_destroy then leaves the screen under it as it is.
        if (background == nullptr && w->kind != WIN_ERROR) return status_code(FormStatus::NO_MEMORY);
    }
    // A busy indicator of the window below goes off the screen meanwhile.
    busy_suspend();
    // The window below is made inactive before its cells are read, so the saved background holds
    // it without its focus bar, scroll bar or buttons.
    if (g_forms.live_count > 1) make_inactive(handle_below());
    g_forms.clicks.count = 0;
    if (background != nullptr) clip_read_rect(w->top, w->left, saved_rows, saved_columns, background);
    w->saved_background = background;

    draw_window(handle, -1);

    w->state = STATE_ITEM_FOCUS;
    bool item_found = false;
    if (w->item_count > 0 && skip_to_selectable(*w, 1)) {
        item_found = true;
        if (item_visible(*w, w->current_item)) {
            focus_move(handle, -1, w->current_item);
        } else {
            g_forms.help.first_line = 0;
            g_forms.help.text = w->items[w->current_item].descriptor->help;
        }
    }
    if (!item_found && w->button_rows > 0) {
        w->state = STATE_BUTTON_FOCUS;
        focus_button(handle, -1, w->current_button);
    }
    cursor_move(screen_rows(), 0);
    return status_code(FormStatus::OK);
}

int16_t form_refresh_item(int16_t handle, ItemDesc* item) {
    if (!form_is_top(handle)) return status_code(FormStatus::NOT_TOP);
    WindowRec* w = form_window(handle);
    if (w->state == STATE_CREATED) return status_code(FormStatus::NOT_TOP);
    // Items are matched by descriptor address; a null item or one not in this form gives
    // NOT_IN_FORM.
    int16_t i = 0;
    while (i < w->item_count && w->items[i].descriptor != item) i++;
    if (item == nullptr || i == w->item_count) return status_code(FormStatus::NOT_IN_FORM);

    ItemRec& rec = w->items[i];
    bool visible = item_visible(*w, i);
    ScreenRect before = item_value_rect(*w, i);
    // The old value area is blanked first, since item_setup may give the value a smaller rectangle
    // than before.
    if (visible)
        clip_fill_rows(' ', before.row, before.column, before.width, before.height, w->colours[ROLE_WINDOW]);
    const WindowKindRow* kind = window_kind_row(w->kind);
    item_setup(*w, i, kind != nullptr ? kind->width : w->width);
    if (visible) {
        ScreenRect now = item_value_rect(*w, i);
        uint16_t cursor = cursor_get_position();
        // cursor_get_position packs the row in the high byte and the column in the low byte; a
        // cursor inside the new value area is moved to row screen_rows(), past the last screen
        // row.
        int cursor_row = cursor >> 8, cursor_column = cursor & 0xFF;
        if (cursor_row >= now.row && cursor_row < now.row + now.height && cursor_column >= now.column &&
            cursor_column < now.column + now.width)
            cursor_move(screen_rows(), 0);
        bool current = rec.section == w->current_section;
        draw_item_value(handle, i, 0, now.row, now.height,
                        current ? rec.current_value_attribute : rec.value_attribute);
    }
    // With focus.item cleared, the next focus move starts from none (-1) and marks this item
    // afresh.
    if (i == w->current_item) w->focus.item = nullptr;
    return status_code(FormStatus::OK);
}

int16_t form_destroy(int16_t handle) {
    if (!form_is_top(handle)) return status_code(FormStatus::NOT_TOP);
    WindowRec* w = form_window(handle);
    // The help window is closed first, since it lies over this window's cells, which the saved
    // background then covers.
    help_close(handle);
    if (w->kind == WIN_SCREEN) {
        clip_fill_rows(' ', 0, 0, SCREEN_COLUMNS, screen_rows(), DESTROYED_SCREEN_ATTR);
    } else if (w->state != STATE_CREATED && w->saved_background != nullptr) {
        clip_write_rect(w->saved_background, w->top, w->left, w->height + 1, w->width + 2);
    }
    // Each dialog pops the cascade that form_create pushed for it, so the next dialog opens where
    // this one did.
    if (w->kind == WIN_DIALOG) cascade_pop();
    if (w->kind == WIN_SCREEN) g_forms.screen_frame = 0;
    window_records_free(w);
    g_forms.slots[handle - FORM_FIRST_HANDLE] = nullptr;
    // make_active runs while live_count still counts this window, so handle_below names the window
    // just under it.
    if (g_forms.live_count > 1) make_active(handle_below());
    g_forms.live_count--;
    return status_code(FormStatus::OK);
}
