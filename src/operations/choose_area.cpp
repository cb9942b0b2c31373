// The area question as the operations ask it.
#include "operations/choose_area.h"

const AreaRecord* choose_area(const OperationContext& ctx, int16_t purpose) {
    const AreaTable& table = ctx.areas;
    int16_t index = ctx.prompts->choose_area(table.count, table.areas, purpose);
    if (index < 0 || index >= table.count) return nullptr;
    return &table.areas[index];
}
