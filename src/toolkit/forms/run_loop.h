#pragma once
// The inside of form_run (forms.h has the operation itself): one run's state,
// shared by the pass and hit-code actions (run_loop.cpp) and the key table
// (run_keys.cpp), and the focus moves both of them make.
#include <cstdint>

#include "toolkit/forms/window_rec.h"
#include "toolkit/terminal/input/events.h"

// One form_run in progress.
struct RunState {
    int16_t window;
    WindowRec* w;
    RunResult* result;
    bool ended;
    int16_t end_code;
};

// The run ends with `code` (the loop goes through its ending next).
void run_end(RunState& run, int16_t code);
// Ends the run with 24 when `old_item` has flag 2000h (the focus has left it).
void run_end_if_left(RunState& run, int16_t old_item);
// The item focus moves from old_item (-1: none) to new_item, which becomes the
// current item in its section.
void run_move_item_focus(RunState& run, int16_t old_item, int16_t new_item);
// The focus comes from the button row to item `item`: the buttons are drawn
// without focus, the client area again, the item gets the focus (state 4).
void run_focus_from_buttons(RunState& run, int16_t item);
// The button focus moves to `button` from `from` (-1: none); state 3.
void run_focus_button(RunState& run, int16_t from, int16_t button);

// The key table: acts on the EV_KEY event in the run's result.
void run_key(RunState& run);
// The hit-code table: acts on a mouse event's hit code.
void run_hit(RunState& run, int16_t hit_code);

// Scroll top for a click on track cell p of the form's scroll bar (s client
// rows, t content rows): 0 when s <= 2, t - s on the last track cell, else
// p * (t - s) / (s - 2).
int16_t form_track_position(int16_t p, int16_t s, int16_t t);
