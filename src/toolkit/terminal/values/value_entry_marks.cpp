// The state marks of list entries and options.
#include "toolkit/terminal/values/value_entry_marks.h"

namespace {

struct EntryMarks {
    int16_t width;
    const char* off;
    const char* on;
};

// Indexed by item type - ITEM_LIST.
constexpr EntryMarks MARKS[] = {
    {1, " ", "\x10"},      // ITEM_LIST
    {3, "[ ]", "[X]"},     // ITEM_CHECKLIST
    {3, "( )", "(\x07)"},  // ITEM_RADIOLIST
    {3, "( )", "(\x07)"},  // ITEM_RADIOROW
    {3, "[ ]", "[X]"},     // ITEM_CHECKROW
};
static_assert(sizeof(MARKS) / sizeof(MARKS[0]) == ITEM_CHECKROW - ITEM_LIST + 1);

}  // namespace

void entry_marks(const ItemValueRef* item, int16_t* width, const char** off_mark,
                 const char** on_mark) {
    if (item->type < ITEM_LIST || item->type > ITEM_CHECKROW) return;
    const EntryMarks& marks = MARKS[item->type - ITEM_LIST];
    *width = marks.width;
    *off_mark = marks.off;
    *on_mark = marks.on;
}
