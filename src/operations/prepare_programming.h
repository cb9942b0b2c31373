#pragma once
// The preparation of an update, between the confirmed image and the programming
// calls: the BIOS's routine size, the routine and scratch buffers, the BIOS image
// check (and what its status means), the memory the BIOS asks to have reserved,
// the optional override routine of the automatic update, and the erase.
#include <cstdint>

#include "operations/op_memory.h"
#include "operations/operation_context.h"

inline constexpr size_t SCRATCH_SIZE = 1024;
inline constexpr uint16_t STATUS_NO_MEMORY = 0xFF;
// The reserved block may be up to this many KB larger than the BIOS asks for.
inline constexpr uint32_t RESERVE_EXTRA_KB = 65;

// Everything an update hands to the programming routine. The blocks are owned
// here and released with the record.
struct ProgrammingBuffers {
    OpBlock routine;     // the programming routine, called at its first byte
    OpBlock scratch;     // 1,024 bytes for the check and every routine call
    OpBlock reserved;    // the reserved block; empty when the BIOS asked for none
    uint16_t status = 0; // last check status or routine result; FFh after a memory failure
    bool pre_reset_call = false;   // the BIOS check asked for the pre-reset call before a reset
    bool erase_called = false;     // the erase ran a routine: from now on the area may be damaged
};

// In this order: routine size; routine and scratch buffers (no memory: message,
// status FFh); flash_check_image; its status (1 without the force flag, 2 .. 5:
// their message; 0, 1 with the force flag, 6 and above go on); a pre-reset
// request sets pre_reset_call; the reservation (K + 65 KB down
// to K KB in 1 KB steps, the size reserved logged; not even K KB: message, status
// FFh); the override table in automatic mode when the override flag is set; the
// erase (non-zero: message). Every message is an error told through the
// context, the wait window closed first in interactive mode. The hold on the
// ending signals (the context's process control) begins right before the erase
// call; the caller ends it. True when the area has
// been erased; on failure exactly one message has been shown.
bool prepare_programming(const OperationContext& ctx, const uint8_t* image, ProgrammingBuffers* out);

// The message of a BIOS image-check status, or null when the update goes on.
const char* check_status_message(uint16_t status, bool force);
