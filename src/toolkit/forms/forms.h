#pragma once
// The forms: what a screen calls to put a form on the screen and let the user
// work in it. A screen fills descriptor records (form_desc.h), then calls
// form_create, form_show, form_run as often as it needs (with
// form_refresh_item between runs after it changed an item's data), and
// form_destroy. Only the window on top of the window stack may be shown, run,
// refreshed or destroyed. Results are the numbers of form_codes.h.
#include <cstdint>

#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/form_desc.h"
#include "toolkit/terminal/input/events.h"

// Builds the window record of a new form and lays it out; the window goes on
// top of the window stack in the created state (nothing is drawn). Returns the
// handle 100..149; -4 when a WIN_SCREEN window exists already; -2 out of memory
// or more windows, hot keys or title lines than the toolkit holds; -8 when the
// content needs a window wider than 76 columns. A refused call leaves nothing
// behind. sections and buttons may be null; the descriptors must stay in place
// until form_destroy.
int16_t form_create(WindowKind kind, int16_t options, const char* title,
                    SectionDesc* sections, ButtonDesc* buttons);

// Saves the screen under the window and its shadow, draws it and gives the
// focus to the first item that can take it (or to the button row). The window
// below loses its scroll bar, buttons and focus bar while this one is on top.
// 0; -1 when the handle is not the top window or the window is shown already;
// -2 when the background cannot be saved (a WIN_ERROR box is shown anyway).
int16_t form_show(int16_t handle);

// Reads one item again after the caller changed its data, and draws it again
// when it is visible. 0; -1 not the top window or not shown; -6 the descriptor
// is not an item of this form (nothing drawn).
int16_t form_refresh_item(int16_t handle, ItemDesc* item);

// Restores the screen under the window, frees everything the form took and
// gives the focus back to the window below. 0; -1 not the top window.
int16_t form_destroy(int16_t handle);

// Lets the user work in a shown form until it ends; the end code is left in
// result->code. 0, or -1 when the handle is not the top window or not shown.
int16_t form_run(int16_t handle, RunResult* result);

// Prepares screen, mouse, break handling and the forms' start values; 0, or
// -7 when no usable text mode could be set.
int16_t toolkit_startup(uint16_t options);
// Takes every window down (restoring the screen under it) and undoes the start-up.
void toolkit_shutdown();
