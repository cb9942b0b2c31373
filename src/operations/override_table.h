#pragma once
// The override table of the automatic update (option /$): a FLASH Data File
// BIOS<ID>.TBL in the current directory whose BIOS reserved string begins with
// "OVERRIDE" and whose data is a programming routine that replaces the one the
// BIOS copied into the routine buffer.
#include <cstdint>
#include <string>

#include "operations/op_memory.h"
#include "operations/operation_context.h"

// The routine lives in one buffer of at most 64 KB: an override routine must be
// shorter than 65,436 bytes (its buffer is data_length + 100 bytes).
inline constexpr size_t ROUTINE_BUFFER_MAX = 65535;
inline constexpr size_t OVERRIDE_BUFFER_SLACK = 100;

// "BIOS" + system ID + ".TBL".
std::string override_table_name(const char* system_id);

// Reads the override table into *routine from its first byte, enlarging the
// buffer (contents kept) to data_length + 100 bytes when data_length exceeds
// routine_size. Fails after one error told through the context: no memory, table not
// found, not "FLASH"/"OVERRIDE" (the invalid-first-file message), or a data
// count other than data_length (the invalid-length message). The table is
// BIOS<ID>.TBL of the context's system ID. Only whole 16-byte
// records count. The file is closed and the header buffer released either way.
bool load_override_table(const OperationContext& ctx, uint16_t routine_size, OpBlock* routine);
