#pragma once
// The help window: the one framed box of help text the toolkit shows next to
// the focused object, with a scroll bar when the text is longer than the box
// and an "Ok" line that closes it. A form with options bit 1 keeps a smaller
// box open all the time (pinned), which follows the focus without an Ok line.
// Its state is g_forms.help; the cells under it are saved while it is shown.
#include <cstdint>

#include "toolkit/terminal/input/events.h"

// Help window geometry: a box 55 columns wide from column 22, text wrapped at
// 50 columns, at least 10 rows when a long text has to squeeze.
constexpr int16_t HELP_LEFT = 22;
constexpr int16_t HELP_WIDTH = 55;
constexpr int16_t HELP_MIN_HEIGHT = 10;
constexpr int16_t HELP_SCHEME = 6;
// "Ok" between two pointing triangles.
constexpr char HELP_OK_LINE[] = "\x10Ok\x11";
constexpr int16_t HELP_OK_WIDTH = 4;

// True when the rectangle (rows row .. row + rows, up to right_column) touches
// the box, its shadow row included; columns right of the box are not tested.
bool help_overlap_test(int16_t row, int16_t rows, int16_t right_column);

// Shown: closes the box (the saved cells go back, the form's scroll bar is
// drawn again when the form has more than one page). Not shown: when there is
// a help text, places the box clear of the rectangle (rows row .. row + rows,
// up to right_column) and draws it.
void help_toggle(int16_t window, int16_t row, int16_t rows, int16_t right_column);
// Closes the box when it is shown; nothing otherwise.
void help_close(int16_t window);

// Size and place of the box for the rectangle; sets g_forms.help_overlaps when
// it cannot be kept clear of it. Draws nothing.
void help_layout(int16_t window, int16_t row, int16_t rows, int16_t right_column);
// Saves the cells under the box, then draws frame, title, separator, Ok line
// and text.
void help_draw();
// The text rows from the first line shown on, and the scroll bar.
void help_draw_text();
// help_toggle for the rectangle of the object that has the focus: the current
// button (focus on the button row) or the current item.
void help_follow(int16_t window);

// The focus has moved to button `button`, whose help text is the current one:
// an open box that touches the button (or is smaller than 10 rows and not
// pinned) is opened again next to it; otherwise it shows the new text, or
// closes when there is none.
void help_button_focused(int16_t window, int16_t button);

// A click on the help window's scroll bar: HIT_HELP_UP one line up,
// HIT_HELP_DOWN one line down, HIT_HELP_TRACK to the track cell in g_forms.hit_index.
void help_scroll(int16_t hit_code);

// The bracket handlers put around drawing on their item: while the box lies
// over the focused object (help_overlaps), help_hide takes it off the screen
// and help_unhide draws it again on top.
void help_hide();
void help_unhide();

// F1: shows the help window for the focused object and lets it take the input
// (Esc, Enter, Space or its Ok line close it; Up, Down, PgUp, PgDn and its
// scroll bar scroll; Alt-F6 leaves it open without its Ok line and returns).
// A form with options bit 1 keeps it open, pinned, and returns at once. The
// events read are left in result.
void help_open(int16_t window, RunResult* result);

// The text the box shows: the help text, or for a two-part text (first byte
// 01h) what follows its first line. Null when there is no help text.
const char* help_box_text(const char* help);
