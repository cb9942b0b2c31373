#pragma once
// MAIN MENU "Save FLASH Memory Area to a File": reads a FLASH area through the
// BIOS and writes it as a FLASH Data Image, one file per 64 KB of the area,
// chained by name, all in the directory of the name the user chose.
#include <cstdint>

#include "operations/operation_context.h"
#include "operations/operation_outcome.h"

inline constexpr unsigned SAVE_IMAGE_BUFFER_SIZE = 65792;   // header + 64 KB + 128

// DONE when every file of the chain is in place, STOPPED otherwise.
OpOutcome save_area(const OperationContext& ctx);
