#pragma once
// What every item handler shares: finding the item the window is operating,
// changed := 0 at the start of an activation, setting the focus bar up when the
// item is entered, the mark of a change (changed := -1 and flag 800h), leaving
// at once when a flag-20h item changed, F1 and the "F1=Help" click, and the
// bracket that keeps a help window lying over the item on top of what the
// handler draws.
#include <cstdint>

#include "toolkit/forms/form_desc.h"
#include "toolkit/forms/window_rec.h"
#include "toolkit/terminal/input/events.h"
#include "toolkit/terminal/values/value_item.h"

// The item a handler works on, found once at its start.
struct ItemContext {
    int16_t window;
    WindowRec* w;
    int16_t index;
    ItemRec* rec;
    ItemDesc* desc;
};

// Finds the window's current item and starts its activation (changed := 0).
// False when the handle names no window or the window has no such item.
bool item_begin(int16_t window, ItemContext& ctx);

// item_begin for the handlers of items that hold a value (all but type 10):
// false when there is no item or it has no value, after passing one event on
// as item_pass_one_event does.
bool item_begin_value(int16_t window, ItemContext& ctx, RunResult* result);

bool item_read_only(const ItemDesc& desc);

// The item as the value conversions see it.
ItemValueRef item_value_ref(const ItemDesc& desc);

// The column an edit cursor starts at: the screen cursor's column when the
// cursor stands on `row` between `first` and `last` (the run loop put it where
// the user clicked), else `first`.
int16_t item_start_column(int16_t row, int16_t first, int16_t last);

// When the focus bar belongs to another item (or to none), points it at this
// item's rectangle with the current value attribute and returns true: the item
// is being activated and paints its bar.
bool item_take_focus_mark(ItemContext& ctx, int16_t row, int16_t column, int16_t rows,
                          int16_t width);

// Paints the focus bar with a help window that lies over the item kept on top.
void item_paint_focus(const ItemContext& ctx);

// The user changed the value: changed := -1 and the value changed flag (800h).
void item_mark_changed(ItemContext& ctx);
void item_mark_changed(ItemRec& rec, ItemDesc& desc);

// A flag-20h item whose value changed returns before it reads another event.
bool item_ends_on_change(const ItemContext& ctx);

// A pointer move with the left button up: every handler ignores it.
bool item_idle_move(const RunResult& event);

// How a turn of an editing handler's loop goes on after item_edit_wait.
enum class EditWait {
    KEY,       // a key came: the handler acts on it
    AGAIN,     // an idle pointer move: wait again
    CHANGED,   // a flag-20h item changed: the handler returns, the cursor left
               // where typing goes on when the caller runs the form again
    EVENT,     // another event came: the handler leaves with it
};

// The top of every turn of the text, number, date and time handlers: puts the
// cursor on cursor_column (editable items only), then leaves a changed
// flag-20h item or reads the next event into *result. The cursor moves first
// so that a flag-20h item left after a typed character has the cursor after
// that character: the next activation starts where the cursor stands and the
// typing goes on there instead of over the character just typed.
EditWait item_edit_wait(const ItemContext& ctx, bool read_only, int16_t row, int16_t cursor_column,
                        RunResult* result);

// What one key did to an editing handler's state (text, number, date and
// time items): the handler acts on it after painting what changed.
enum class EditStep : uint8_t {
    STAY,           // go on with the next event
    BEEP,           // refused: one click, nothing changed
    LEAVE,          // return with the key, the cursor at the first column
    RETURN,         // return with the key, the cursor where it is
    LEAVE_AS_TAB,   // auto-advance: the key becomes Tab, then return as the item's
                    // own leave keys do
    HELP,           // F1: the help window, then go on
};

// F1 on an item: with a help text and the help window not pinned, opens the
// help window (it takes the input until it is closed); a window of kind 6
// beeps instead; otherwise nothing.
void item_help_key(const ItemContext& ctx, RunResult* result);

// A release on the "F1=Help" mark: the help window as for F1, without the beep.
void item_help_click(const ItemContext& ctx, RunResult* result);

// Whether a help window is on the screen and lies over the focused item.
bool item_help_covers();

// For the lifetime of the bracket a help window lying over the item is taken
// off the screen; it is drawn again, on top, when the bracket ends. Outside a
// covering help window it only forgets the help window's prepared text.
class HelpBracket {
public:
    HelpBracket();
    ~HelpBracket();
    HelpBracket(const HelpBracket&) = delete;
    HelpBracket& operator=(const HelpBracket&) = delete;
};

// Paints the one cell an editor's key step changed (the steps draw nothing).
void item_paint_echo(int16_t row, int16_t column, char shown, uint8_t attribute);

// The steps every editor takes alike and goes on after: STAY, BEEP (one click)
// and HELP (the help key). True when step was one of them; the handler then
// waits for the next event, false leaves the step to the handler.
bool item_edit_step_goes_on(EditStep step, const ItemContext& ctx, RunResult* result);

// The edited text of a number, date or time goes back into the caller's value
// on every pass (store) and on every way out of the handler, so the last key
// typed before the item leaves is not lost.
class WriteBack {
public:
    WriteBack(const ItemValueRef& ref, const char* text) : ref_(ref), text_(text) {}
    ~WriteBack() { store(); }
    void store() const;
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;

private:
    const ItemValueRef& ref_;
    const char* text_;
};

// A handler that has nothing to operate (no value, no room) still answers:
// it waits for one event that is not an idle pointer move and returns with it.
void item_pass_one_event(int16_t window, RunResult* result);
