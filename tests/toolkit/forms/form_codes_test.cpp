// Every number a caller of the forms compares against, pinned in one table:
// a renumbering fails here.
#include <gtest/gtest.h>

#include "toolkit/forms/forms.h"

namespace {

// Pinned keeps a constant's name for the failure message, its value as the code now defines it,
// and the number written out by hand that it must keep.
struct Pinned {
    const char* name;
    int value;
    int expected;
};

// Status codes are read through status_code from the FormStatus enum and are zero or negative. End
// codes run from 21 to 27 and hit codes from 30 upward, with HIT_NONE at 0 and HIT_DOUBLE sharing
// 21 with END_DOUBLE_CLICK. The item flags are single bits from 0x20 to 0x8000, so they combine in
// one flags word.
const Pinned PINNED[] = {
    {"OK", status_code(FormStatus::OK), 0},
    {"NOT_TOP", status_code(FormStatus::NOT_TOP), -1},
    {"NO_MEMORY", status_code(FormStatus::NO_MEMORY), -2},
    {"SECOND_SCREEN", status_code(FormStatus::SECOND_SCREEN), -4},
    {"NOT_IN_FORM", status_code(FormStatus::NOT_IN_FORM), -6},
    {"NO_TEXT_MODE", status_code(FormStatus::NO_TEXT_MODE), -7},
    {"TOO_WIDE", status_code(FormStatus::TOO_WIDE), -8},
    {"END_DOUBLE_CLICK", END_DOUBLE_CLICK, 21},
    {"END_CHANGED", END_CHANGED, 22},
    {"END_ENTER", END_ENTER, 23},
    {"END_FOCUS_LEFT", END_FOCUS_LEFT, 24},
    {"END_LIST_UP_ARROW", END_LIST_UP_ARROW, 25},
    {"END_LIST_DOWN_ARROW", END_LIST_DOWN_ARROW, 26},
    {"END_LIST_EDGE", END_LIST_EDGE, 27},
    {"HIT_NONE", HIT_NONE, 0},
    {"HIT_DOUBLE", HIT_DOUBLE, 21},
    {"HIT_MENU_TITLE", HIT_MENU_TITLE, 30},
    {"HIT_MENU_ENTRY", HIT_MENU_ENTRY, 31},
    {"HIT_ITEM", HIT_ITEM, 32},
    {"HIT_LINE", HIT_LINE, 33},
    {"HIT_LIST_UP", HIT_LIST_UP, 34},
    {"HIT_LIST_DOWN", HIT_LIST_DOWN, 35},
    {"HIT_LIST_TRACK", HIT_LIST_TRACK, 36},
    {"HIT_HELP_UP", HIT_HELP_UP, 37},
    {"HIT_HELP_DOWN", HIT_HELP_DOWN, 38},
    {"HIT_HELP_TRACK", HIT_HELP_TRACK, 39},
    {"HIT_FORM_UP", HIT_FORM_UP, 40},
    {"HIT_FORM_DOWN", HIT_FORM_DOWN, 41},
    {"HIT_FORM_TRACK", HIT_FORM_TRACK, 42},
    {"HIT_BUTTON", HIT_BUTTON, 43},
    {"HIT_HELP_OK", HIT_HELP_OK, 45},
    {"HIT_F1", HIT_F1, 46},
    {"STATE_BUTTON_FOCUS", STATE_BUTTON_FOCUS, 3},
    {"STATE_ITEM_FOCUS", STATE_ITEM_FOCUS, 4},
    {"STATE_CREATED", STATE_CREATED, 5},
    {"WIN_SCREEN", WIN_SCREEN, 0},
    {"WIN_DIALOG", WIN_DIALOG, 1},
    {"WIN_ERROR", WIN_ERROR, 4},
    {"WIN_WARNING", WIN_WARNING, 5},
    {"ITEM_FLAG_END_ON_CHANGE", ITEM_FLAG_END_ON_CHANGE, 0x20},
    {"ITEM_FLAG_END_ON_ENTER", ITEM_FLAG_END_ON_ENTER, 0x40},
    {"ITEM_FLAG_END_ON_DOUBLE", ITEM_FLAG_END_ON_DOUBLE, 0x80},
    {"ITEM_FLAG_READ_ONLY", ITEM_FLAG_READ_ONLY, 0x100},
    {"ITEM_FLAG_NO_FOCUS", ITEM_FLAG_NO_FOCUS, 0x200},
    {"ITEM_FLAG_LIVE_CLOCK", ITEM_FLAG_LIVE_CLOCK, 0x400},
    {"ITEM_FLAG_CHANGED", ITEM_FLAG_CHANGED, 0x800},
    {"ITEM_FLAG_NO_FRAME", ITEM_FLAG_NO_FRAME, 0x1000},
    {"ITEM_FLAG_END_ON_LEAVE", ITEM_FLAG_END_ON_LEAVE, 0x2000},
    {"ITEM_FLAG_SINGLE_LINE", ITEM_FLAG_SINGLE_LINE, 0x4000},
    {"ITEM_FLAG_LIST_EDGES", ITEM_FLAG_LIST_EDGES, 0x8000},
};

// Each entry is checked with EXPECT rather than ASSERT, so every changed number is reported in one
// run, tagged with its name.
TEST(FormCodes, PublicNumbersNeverChange) {
    for (const Pinned& p : PINNED) EXPECT_EQ(p.value, p.expected) << p.name;
}

}  // namespace
