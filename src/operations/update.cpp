// The update. Once the erase has been called every later failure leaves the area
// erased or partly programmed; the program can only report it. A failure before
// the erase leaves the area untouched.
#include "operations/update.h"

#include "bios/flash_services.h"
#include "datafile/dos_files.h"
#include "datafile/flash_file_format.h"
#include "datafile/folder_listing.h"
#include "operations/automatic_update.h"
#include "operations/datafile_reads.h"
#include "operations/image_coverage.h"
#include "operations/operation_messages.h"
#include "operations/prepare_programming.h"
#include "operations/choose_area.h"

namespace {

constexpr uint8_t PROGRAM_VERIFY_FAILED = 4;

const char* program_failure_message(uint8_t result) {
    return result == PROGRAM_VERIFY_FAILED ? MSG_PROGRAM_VERIFY_FAILED : MSG_PROGRAM_FAILED;
}

}  // namespace

bool load_update_image(const OperationContext& ctx, const std::string& path,
                       const AreaRecord& area, bool wait_open, ImageBuffer* image,
                       OpenChain* chain) {
    FolderListingScope listings(ctx.drives->listings);
    if (!op_load_image(ctx, path, true, area, wait_open, image, chain)) return false;
    DataFileMessage refusal = DFM_INVALID_LENGTH;
    if (image_covers_area(*image->header(), *chain, area, &refusal)) return true;
    image_release(image);
    open_chain_clear(chain);
    op_report_datafile(ctx, refusal, wait_open);
    return false;
}

OpOutcome update_program(const OperationContext& ctx, const AreaRecord& area,
                         const std::string& first_path, ImageBuffer& image, OpenChain& chain) {
    const bool interactive = ctx.mode != MODE_AUTOMATIC;
    OperationPrompts& ask = *ctx.prompts;
    FolderListingScope listings(ctx.drives->listings);
    ProgrammingBuffers run;
    // prepare_programming starts the hold on the ending signals at the erase call;
    // it lasts to the last programming call, or to the first message (which ends
    // it too), and in any case not past this function.
    struct HoldEndsOnReturn {
        const OperationContext& ctx;
        ~HoldEndsOnReturn() { op_write_hold_end(ctx); }
    } hold_ends{ctx};
    const bool prepared = prepare_programming(ctx, image.data(), &run);
    // The request holds for the rest of the run, even when this update stops.
    if (run.pre_reset_call && ctx.run) ctx.run->pre_reset_call = true;
    if (!prepared) return run.erase_called ? OpOutcome::DAMAGED : OpOutcome::STOPPED;

    const std::string directory = dos_directory_of(first_path);
    // The share of the area programmed so far: none before the first call, all
    // of it after the last.
    uint64_t programmed = 0;
    if (interactive) ask.wait_pump(programmed, area.size);
    for (;;) {
        uint8_t result =
            routine_program(run.routine.get(), run.routine.size, uint8_t(ctx.mode), run.reserved.get(),
                            run.reserved.size, image.data(), run.scratch.get());
        run.status = result;
        if (result != 0) {
            op_report_flash_failure(ctx, program_failure_message(result), interactive);
            return OpOutcome::DAMAGED;
        }
        programmed += image.data_bytes;
        if (interactive) ask.wait_pump(programmed, area.size);
        if (image.header()->last_file != 0 || area.whole_image != 0) break;

        // A file-by-file area: the next member of the chain into the same buffer.
        std::string next;
        if (!header_next_name(*image.header(), &next)) {
            op_report(ctx, MSG_OP_CHAIN_FILE_INVALID, interactive);
            return OpOutcome::DAMAGED;
        }
        if (!op_load_image(ctx, directory + next, false, area, interactive, &image, &chain))
            return OpOutcome::DAMAGED;
    }
    op_write_hold_end(ctx);

    if (!interactive) {
        ask.success_signal();
        return OpOutcome::DONE;
    }
    ask.wait_close();
    if (area.reboot == 0) {
        op_tell(ctx, BOX_MESSAGE, MSG_UPDATE_DONE);
        return OpOutcome::DONE;
    }
    op_tell(ctx, BOX_MESSAGE, MSG_UPDATE_DONE_REBOOT);
    if (run.pre_reset_call || (ctx.run && ctx.run->pre_reset_call))
        routine_prepare_reset(run.routine.get(), run.routine.size);
    op_reset(ctx);
    return OpOutcome::RESET;
}

OpOutcome update_area(const OperationContext& ctx) {
    if (ctx.mode == MODE_AUTOMATIC) {
        automatic_update(ctx);
        return OpOutcome::DONE;
    }
    OperationPrompts& ask = *ctx.prompts;
    const AreaRecord* chosen_area = choose_area(ctx, AREA_FOR_UPDATE);
    if (!chosen_area) return OpOutcome::STOPPED;
    const AreaRecord& area = *chosen_area;

    std::string path = area_update_pattern(area.type);
    if (!ask.open_file(&path)) return OpOutcome::STOPPED;

    ImageBuffer image;
    OpenChain chain;
    ask.wait_open();
    bool loaded = load_update_image(ctx, path, area, true, &image, &chain);
    ask.wait_close();
    if (!loaded) return OpOutcome::STOPPED;

    if (!ask.verify_image(*image.header())) return OpOutcome::STOPPED;

    ask.wait_open();
    return update_program(ctx, area, path, image, chain);
}
