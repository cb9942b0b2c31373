// The kind table and the dialog cascade.
#include "toolkit/forms/window_kinds.h"

namespace {

constexpr int16_t DOUBLE_FRAME = 2;
constexpr int16_t NO_FRAME = 0;

// window_kind_row returns the first row whose kind matches; form_create replaces WIN_DIALOG's top
// and left here with the cascade place.
constexpr WindowKindRow KIND_TABLE[] = {
    {WIN_SCREEN, 0, 0, 25, 80, NO_FRAME, 0, false},
    {WIN_DIALOG, 0, 0, 20, 76, DOUBLE_FRAME, 1, false},   // place from the cascade
    {WIN_ERROR, 30, 35, 20, 45, DOUBLE_FRAME, 4, true},
    {WIN_WARNING, 30, 35, 20, 45, DOUBLE_FRAME, 5, true},
};

// The next dialog opens this much lower and further right.
constexpr int16_t CASCADE_ROW_STEP = 2;
constexpr int16_t CASCADE_COLUMN_STEP = 3;
constexpr int16_t CASCADE_LAST = FORM_STACK_CAPACITY + 1;

// Clamps the depth into 0..CASCADE_LAST so every g_forms.cascade index stays in range: a depth of
// -1 reads entry 0.
int16_t depth_index(int16_t depth) {
    if (depth < 0) return 0;
    return depth > CASCADE_LAST ? CASCADE_LAST : depth;
}

}  // namespace

const WindowKindRow* window_kind_row(int16_t kind) {
    for (const WindowKindRow& row : KIND_TABLE)
        if (row.kind == kind) return &row;
    return nullptr;
}

CascadePlace cascade_place() { return g_forms.cascade[depth_index(g_forms.dialog_depth)]; }

// The depth goes up before the store, so the place lands where the next cascade_place reads: a
// dialog at row 3, column 2 sends the next one to row 5, column 5.
void cascade_push(const WindowRec& w) {
    g_forms.dialog_depth++;
    g_forms.cascade[depth_index(g_forms.dialog_depth)] = {
        static_cast<int16_t>(w.top + CASCADE_ROW_STEP),
        static_cast<int16_t>(w.left + CASCADE_COLUMN_STEP)};
}

void cascade_pop() { g_forms.dialog_depth--; }
