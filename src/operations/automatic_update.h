#pragma once
// The unattended update the BIOS can request at start: the first area is
// re-programmed from a recovery file on drive A:, with nothing drawn. Success is
// two beeps; every failure is the endless alarm (a message box in automatic
// mode), which never returns.
#include <string>

#include "operations/operation_context.h"

// "A:\BIOS" + system ID + ".REC" when it can be opened, else "A:\BIOS.REC".
std::string recovery_file_name(const DriveTable& drives, const char* system_id);

// Loads the recovery file for area index 0 (an all-zero record when the table is
// empty) and runs the programming road of the update; ctx is in automatic mode,
// its prompts those of automatic_prompts.h (or a test's).
void automatic_update(const OperationContext& ctx);
