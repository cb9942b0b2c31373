#pragma once
// MAIN MENU "Verify Flash Memory Area with a File": compares a FLASH Data File,
// and the rest of its chain, with the area part each file's header names, read
// through the BIOS. Nothing is written. Everything is told through the
// context's prompts.
#include "operations/operation_context.h"
#include "operations/operation_outcome.h"

inline constexpr unsigned VERIFY_AREA_BUFFER_SIZE = 65536;

// DONE when it PASSED, DIFFERS when it FAILED, STOPPED otherwise.
OpOutcome verify_area(const OperationContext& ctx);
