#pragma once
// The area menu's form: one line per FLASH area ("Verify ", "Save " or
// "Update " and the area's name) and a last line "Return to Main Menu", under
// the title of the operation. Built anew for each call of area_menu.
#include <array>
#include <cstdint>

#include "bios/area_table.h"
#include "screens/menu_lines.h"
#include "toolkit/forms/form_desc.h"
#include "toolkit/terminal/input/events.h"

struct AreaMenuForm {
    SectionDesc section;
    std::array<ItemDesc, AREA_TABLE_MAX + 1> lines;
    char captions[AREA_TABLE_MAX + 1][MENU_CAPTION_SIZE];   // the 1000-byte caption buffer
    int16_t count;   // areas listed (n); the line after them is "Return to Main Menu"
};

// The window title for the verb selector: 0 "Verify FLASH Area", 1 "Save FLASH
// Area", any other "Update FLASH Area".
const char* area_menu_title(int16_t mode);

// Fills the form for table[0 .. n-1] (n is held to 0 .. AREA_TABLE_MAX).
void area_menu_fill(AreaMenuForm* form, int16_t n, const AreaRecord* table, int16_t mode);

// The answer for a run's result: the index of an area line, n + 1 for "Return
// to Main Menu", 0 when the result names no line.
int16_t area_menu_answer(const AreaMenuForm& form, const RunResult& result);
