#pragma once
// The numbers callers of the forms compare against: status codes of the form
// operations, end codes of a run, hit codes of the mouse test, and the window
// states. Never renumber them. Inside the layer the names carry the meaning;
// the public operations return int16_t and convert once, at the return.
#include <cstdint>

enum class FormStatus : int16_t {
    OK = 0,
    NOT_TOP = -1,         // not the top window, or not (or already) shown
    NO_MEMORY = -2,       // out of memory, or a limit of the toolkit exceeded
    SECOND_SCREEN = -4,   // a WIN_SCREEN window exists already
    NOT_IN_FORM = -6,     // the item descriptor is not one of the form's
    NO_TEXT_MODE = -7,
    TOO_WIDE = -8,        // the content needs a window wider than 76 columns
};
constexpr int16_t status_code(FormStatus s) { return static_cast<int16_t>(s); }

// End codes a run leaves in RunResult::code besides a button's own code.
enum EndCode : int16_t {
    END_DOUBLE_CLICK = 21,
    END_CHANGED = 22,
    END_ENTER = 23,
    END_FOCUS_LEFT = 24,
    END_LIST_UP_ARROW = 25,
    END_LIST_DOWN_ARROW = 26,
    END_LIST_EDGE = 27,
};

// What the pointer is on (hit_test, classify_event). Codes that name an object
// leave its index in g_forms.hit_index.
enum HitCode : int16_t {
    HIT_NONE = 0,
    HIT_DOUBLE = 21,        // only from classify_event
    HIT_MENU_TITLE = 30,
    HIT_MENU_ENTRY = 31,
    HIT_ITEM = 32,          // the value area of an item
    HIT_LINE = 33,          // a line of the list, or an option of the row, being operated
    HIT_LIST_UP = 34,
    HIT_LIST_DOWN = 35,
    HIT_LIST_TRACK = 36,
    HIT_HELP_UP = 37,
    HIT_HELP_DOWN = 38,
    HIT_HELP_TRACK = 39,
    HIT_FORM_UP = 40,
    HIT_FORM_DOWN = 41,
    HIT_FORM_TRACK = 42,
    HIT_BUTTON = 43,
    HIT_HELP_OK = 45,
    HIT_F1 = 46,            // the "F1=Help" mark on the status line
};

// WindowRec::state.
enum WindowState : int16_t {
    STATE_BUTTON_FOCUS = 3,
    STATE_ITEM_FOCUS = 4,
    STATE_CREATED = 5,
};
