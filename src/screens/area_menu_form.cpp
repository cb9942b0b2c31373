// The area menu's captions, title and answer.
#include "screens/area_menu_form.h"

#include <cstdio>

namespace {

// One row of the verb table: the mode that area_menu_fill and area_menu_title are called with, the
// caption prefix put before each area's name, and the window title.
struct AreaMenuVerb {
    int16_t mode;
    const char* verb;
    const char* title;
};

constexpr AreaMenuVerb AREA_MENU_VERBS[] = {
    {0, "Verify ", "Verify FLASH Area"},
    {1, "Save ", "Save FLASH Area"},
};
// Any mode not in the table above, such as 2 or -1, gets this row, so "Update" is what every
// unknown mode shows.
constexpr AreaMenuVerb AREA_MENU_OTHER = {2, "Update ", "Update FLASH Area"};

// Looks the mode up in the two-row table and falls back to the Update row, so it always returns a
// row and never fails.
const AreaMenuVerb& verb_row(int16_t mode) {
    for (const auto& row : AREA_MENU_VERBS)
        if (row.mode == mode) return row;
    return AREA_MENU_OTHER;
}

constexpr const char* AREA_MENU_HELP =
    "Choose the area to process from the above menu items. Select the <Return to Main Menu> "
    "option to cancel operation.";

}  // namespace

const char* area_menu_title(int16_t mode) { return verb_row(mode).title; }

void area_menu_fill(AreaMenuForm* form, int16_t n, const AreaRecord* table, int16_t mode) {
    // Holding n to 0 .. AREA_TABLE_MAX keeps every write below within the AREA_TABLE_MAX + 1
    // caption and help rows; a negative n leaves only the "Return to Main Menu" line.
    if (n < 0) n = 0;
    if (n > AREA_TABLE_MAX) n = AREA_TABLE_MAX;
    form->count = n;
    const char* helps[AREA_TABLE_MAX + 1];
    for (int i = 0; i <= n; ++i) {
        // A 24-character name and the longest verb take 31 of the 49 characters.
        if (i < n)
            std::snprintf(form->captions[i], MENU_CAPTION_SIZE, "%s%s", verb_row(mode).verb,
                          table[i].name);
        else
            std::snprintf(form->captions[i], MENU_CAPTION_SIZE, "%s", "Return to Main Menu");
        helps[i] = AREA_MENU_HELP;
    }
    menu_lines_link(&form->section, form->lines.data(), form->captions, helps, n + 1);
}

int16_t area_menu_answer(const AreaMenuForm& form, const RunResult& result) {
    int chosen = menu_line_chosen(form.lines.data(), form.count + 1, result);
    if (chosen == form.count) return int16_t(form.count + 1);
    return chosen < 0 ? 0 : int16_t(chosen);
}
