#pragma once
// What every operation is handed by the program that runs it: who answers its
// questions, the drive table its file names resolve through, whether a person
// is there, the options of the command line that change an update, the FLASH
// areas, and what the program does to the process on its behalf.
#include <cstdint>
#include <string>

#include "bios/area_table.h"
#include "datafile/drive_table.h"
#include "operations/operation_prompts.h"

struct OpMemory;
struct LoadAllocations;

// Interactive (a person answers) or automatic (the unattended update). The
// BIOS programming routine takes the mode too.
inline constexpr int16_t MODE_INTERACTIVE = 0;
inline constexpr int16_t MODE_AUTOMATIC = 1;

// The hold on the signals that would end the run while an update writes the
// area, and the reset after an update of an area that needs a re-boot. A null
// member does nothing.
struct ProcessControl {
    void (*write_hold_begin)();
    void (*write_hold_end)();
    void (*reset)();   // ends the run; returns only when it failed (or in tests)
};

// What an update leaves for the later updates of the same run: once a BIOS check
// has asked for the pre-reset call, every later update that ends in a reset makes
// it too, whatever its own check said. Owned by whoever runs the operations, for
// as long as the run lasts.
struct RunRecord {
    bool pre_reset_call = false;
};

struct OperationContext {
    OperationPrompts* prompts = nullptr;
    // The run's drive table, built once at start and owned by the program (or a
    // test): every DOS path the operation names is found through it, and its
    // held folder listings last as long as the operation. Never null while an
    // operation runs; the file dialogs change its current drive themselves.
    const DriveTable* drives = nullptr;
    RunRecord* run = nullptr;    // null: nothing is kept from one update to the next
    int16_t mode = MODE_INTERACTIVE;
    bool force = false;          // an image the BIOS calls not meant for this system is taken
    bool use_override = false;   // the automatic update loads the override table
    std::string system_id;       // as the BIOS reported it, at most 4 characters
    AreaTable areas{};           // the FLASH areas, as discovered at start
    ProcessControl process{};
    // The free space of a drive as the save sees it (a test answers its own);
    // null: the drive layer answers (dos_free_space).
    bool (*free_space)(char drive, uint64_t* bytes) = nullptr;
    // What a test refuses of the operations' blocks (op_memory.h); null: the heap.
    OpMemory* memory = nullptr;
    // What a test refuses of the FLASH Data File loader (load_image.h); null: the heap.
    LoadAllocations* load_allocations = nullptr;
    // The rename that puts a saved chain in place (a test's); null: the host's.
    int (*rename)(const char* from, const char* to) = nullptr;
};

// The hold and the reset through the context.
inline void op_write_hold_begin(const OperationContext& ctx) {
    if (ctx.process.write_hold_begin) ctx.process.write_hold_begin();
}
inline void op_write_hold_end(const OperationContext& ctx) {
    if (ctx.process.write_hold_end) ctx.process.write_hold_end();
}
inline void op_reset(const OperationContext& ctx) {
    if (ctx.process.reset) ctx.process.reset();
}
