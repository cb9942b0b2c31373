// Preparing an update: everything up to and including the one erase call.
#include "operations/prepare_programming.h"

#include "bios/flash_services.h"
#include "bios/machine_events.h"
#include "operations/operation_messages.h"
#include "operations/override_table.h"

namespace {

struct CheckStatusRow {
    uint16_t status;
    const char* message;
};

// Statuses of the BIOS image check that stop an update. 0 and every value not
// listed (6 and above) go on; 1 goes on when the force flag is set.
constexpr CheckStatusRow CHECK_STATUS_MESSAGES[] = {
    {1,
     "The selected FLASH Data File cannot be used for updating FLASH memory. Either this FLASH "
     "Data File is invalid for this system or the information contained in this File is "
     "corrupted."},
    {2,
     "The selected FLASH Data File is not the correct version to use for updating FLASH memory. "
     "Check the data file for validity."},
    {3,
     "The selected FLASH Data Image has in invalid size or address. Check the FLASH Data File "
     "for validity."},
    {4,
     "The selected FLASH Data Image has an invalid type.  This data image cannot be used to "
     "update the selected FLASH memory area."},
    {5,
     "There is a conflict between FLASH memory and Video BIOS.  There may be address conflicts "
     "between 0C0000 or 0E0000 or both.\n\nRemove add-in modules that conflict at these "
     "addresses and retry the FLASH Update."},
};

constexpr uint16_t STATUS_NOT_FOR_SYSTEM = 1;

// The largest zero-filled block from K + 65 KB down to K KB (K > 0), in 1 KB steps.
OpBlock reserve_memory(OpMemory* seam, uint16_t kb) {
    for (uint32_t size = kb + RESERVE_EXTRA_KB; size >= kb; --size) {
        OpBlock block = op_alloc(seam, size_t(size) * 1024);
        if (block) {
            event_reserve(size);
            return block;
        }
    }
    return OpBlock{};
}

// The one erase of the update: from its call on, a signal that would end the
// run waits for the last write (or the first message): the area must not be left
// erased.
bool erase_area(const OperationContext& ctx, const uint8_t* image, ProgrammingBuffers* out,
                bool wait_is_open) {
    op_write_hold_begin(ctx);
    // A routine buffer of no bytes (the size call failed) holds no routine: the
    // call cannot run one, and the area is known to be untouched.
    out->erase_called = out->routine.size > 0;
    out->status = routine_erase(out->routine.get(), out->routine.size, uint8_t(ctx.mode),
                                out->reserved.get(), out->reserved.size, image, out->scratch.get());
    if (out->status != 0) {
        op_report_flash_failure(ctx, MSG_ERASE_FAILED, wait_is_open);
        return false;
    }
    return true;
}

}  // namespace

const char* check_status_message(uint16_t status, bool force) {
    if (status == STATUS_NOT_FOR_SYSTEM && force) return nullptr;
    for (const auto& row : CHECK_STATUS_MESSAGES)
        if (row.status == status) return row.message;
    return nullptr;
}

bool prepare_programming(const OperationContext& ctx, const uint8_t* image, ProgrammingBuffers* out) {
    const bool wait_is_open = ctx.mode != MODE_AUTOMATIC;

    const uint16_t size = flash_routine_size();
    out->routine = op_alloc(ctx.memory, size);
    if (out->routine) out->scratch = op_alloc(ctx.memory, SCRATCH_SIZE);
    if (!out->routine || !out->scratch) {
        out->status = STATUS_NO_MEMORY;
        op_report(ctx, MSG_OP_NO_MEMORY, wait_is_open);
        return false;
    }

    ImageCheck check = flash_check_image(out->routine.get(), size, image, out->scratch.get());
    out->status = check.status;
    if (const char* message = check_status_message(check.status, ctx.force)) {
        op_report(ctx, message, wait_is_open);
        return false;
    }

    out->pre_reset_call = check.pre_reset;

    if (check.reserve_kb > 0) {
        out->reserved = reserve_memory(ctx.memory, check.reserve_kb);
        if (!out->reserved) {
            out->status = STATUS_NO_MEMORY;
            op_report(ctx, MSG_RESERVE_FAILED, wait_is_open);
            return false;
        }
    }

    if (ctx.use_override && ctx.mode == MODE_AUTOMATIC && !load_override_table(ctx, size, &out->routine))
        return false;

    return erase_area(ctx, image, out, wait_is_open);
}
