#pragma once
// What the forms layer keeps between calls, in one place: the handle slots and
// the window stack, the screen-frame flag, the dialog cascade, the redraw guard,
// the help window record, the areas of the list or option row being operated,
// the mouse hit index and click memory, the "F1=Help" mark and the busy
// indicator's records. Nothing else in the layer keeps state between calls.
#include <cstdint>

#include "toolkit/forms/form_desc.h"
#include "toolkit/forms/window_rec.h"
#include "toolkit/terminal/screen/screen_cell.h"

// The top row and left column the next WIN_DIALOG opens at, per dialog depth.
struct CascadePlace {
    int16_t top;
    int16_t left;
};

// The one help window of the toolkit.
struct HelpBox {
    int16_t shown;               // -1 while on the screen
    int16_t top;
    int16_t left;
    int16_t scroll_bar_column;   // 0: none
    uint8_t text_top;            // first screen row of the text (top + 1)
    int16_t first_line;          // wrapped line shown on the first text row
    uint8_t lines;               // text rows of the box
    int16_t line_count;          // wrapped lines of the whole text
    const char* text;            // help text of the object with the focus; null: none
    const char* prepared_text;   // the text as shown; null until needed
    ScreenCell* saved_cells;     // under the box and its shadow
    int16_t height;
    int16_t width;
    int16_t ok_shown;            // -1 while the Ok line is shown
    int16_t ok_width;
    const char* last_text;       // the text shown last
    int16_t pinned;              // -1 for the open-all-the-time window (options bit 1)
};

// The list being operated: set by the list handler, active only while it runs.
struct ListArea {
    int16_t active;              // -1 while a list is operated
    int16_t top;                 // its lines: top row .. bottom row, left .. right column
    int16_t left;
    int16_t bottom;
    int16_t right;
    int16_t scroll_bar_column;   // -1: no scroll bar
};

// The option row being operated: set by the option-row handler while it runs.
constexpr int OPTION_ROW_MAX = 50;
struct OptionRowArea {
    int16_t active;              // -1 while operated
    int16_t row;
    int16_t count;
    int16_t start[OPTION_ROW_MAX];   // first column of each option
    int16_t width[OPTION_ROW_MAX];   // mark and text of each option
};

// What classify_event remembers between mouse events. It lives across forms;
// form_show resets only the click count.
struct ClickMemory {
    int16_t last_code;           // last hit code returned
    int16_t last_index;
    int16_t candidate_code;      // the object of the pending double click; -1 after one
    int16_t candidate_index;
    int16_t count;               // presses and releases on the candidate so far
};

// The "F1=Help" mark on the status line (row 0).
struct StatusMark {
    int16_t column;
    int16_t length;
};

// One record of the busy indicator's stack.
constexpr int BUSY_DEPTH = 10;
struct BusyRecord {
    int16_t ticks;
    int16_t row;
    int16_t column;
    int16_t height;
    int16_t width;
    const char* text;
    ScreenCell* saved_cells;
    int16_t window;              // the top of the window stack when started
    int16_t state;               // 0 idle, 1 shown, 2 waiting, 3 suspended while waiting, 4 to show again
    int16_t scheme;
};

struct FormsState {
    WindowRec* slots[FORM_SLOTS];          // handle = slot + FORM_FIRST_HANDLE; null: free
    int16_t stack[FORM_STACK_CAPACITY];    // live handles, oldest first
    int16_t live_count;
    int16_t screen_frame;                  // -1 while a WIN_SCREEN window exists
    int16_t dialog_depth;                  // 1 before the first dialog
    CascadePlace cascade[FORM_STACK_CAPACITY + 2];   // indexed by dialog depth
    int16_t redraw_guard;                  // -1: the busy step only counts ticks
    HelpBox help;
    int16_t help_overlaps;                 // -1: the box lies over the focused object
    int16_t pinned_help_lines;             // rows of the pinned help window
    ListArea list_area;
    OptionRowArea option_row;
    int16_t current_option;                // the option that has the bar
    int16_t hit_index;                     // HitIndex: the object the last hit named
    ClickMemory clicks;
    StatusMark f1_mark;
    BusyRecord busy[BUSY_DEPTH];
    int16_t busy_current;                  // index of the current busy record
    int16_t spinner;                       // next spinner character
    int16_t busy_overflow;                 // busy_start calls past the stack's depth (each
                                           // ignored, and so is its busy_stop)
    uint16_t started;                      // TOOLKIT_STARTED_* steps the start-up has done
};

extern FormsState g_forms;

// Takes down every live window without drawing (their memory and the help
// window's saved cells are freed), then puts every field back to its state at
// load: no window, dialog depth 1, everything else zero. For tests and for a
// toolkit that starts again.
void forms_reset();

// The start values the toolkit start-up gives the forms: the "F1=Help" mark at
// column 72 (79 - its 7 characters) of row 0, the cascade place of the first
// dialog (row 3, column 2), the pinned help window's 5 rows when not set yet,
// and the first busy record as the current one.
void forms_set_start_values();

// Sets the redraw guard for a scope (the window below the top being touched,
// the busy records being changed), so the busy indicator's tick step only
// counts ticks meanwhile; every way out of the scope puts it back.
struct RedrawGuard {
    int16_t saved;
    RedrawGuard() : saved(g_forms.redraw_guard) { g_forms.redraw_guard = -1; }
    ~RedrawGuard() { g_forms.redraw_guard = saved; }
    RedrawGuard(const RedrawGuard&) = delete;
    RedrawGuard& operator=(const RedrawGuard&) = delete;
};

// The record of a live window; null for a handle outside 100..149 or a free slot.
WindowRec* form_window(int16_t handle);
// The handle on top of the window stack; 0 when no window lives.
int16_t form_top_handle();
// Whether the handle names the top window of the stack.
bool form_is_top(int16_t handle);
