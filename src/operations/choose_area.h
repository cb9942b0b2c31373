#pragma once
// The first step of every MAIN MENU operation: which area, for which purpose
// (AREA_FOR_VERIFY, AREA_FOR_SAVE, AREA_FOR_UPDATE). Going back, or any answer
// outside the table, is a cancel.
#include <cstdint>

#include "bios/area_table.h"
#include "operations/operation_context.h"

// The chosen area record, or null when the person went back to the MAIN MENU.
const AreaRecord* choose_area(const OperationContext& ctx, int16_t purpose);
