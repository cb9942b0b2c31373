// The update. Once the erase has been called every later failure leaves the area
// erased or partly programmed; the program can only report it. A failure before
// the erase leaves the area untouched.
#include "operations/update.h"

#include "app/machine_signals.h"
#include "app/program_state.h"
#include "bios/flash_services.h"
#include "datafile/dos_files.h"
#include "datafile/flash_file_format.h"
#include "datafile/folder_listing.h"
#include "operations/automatic_update.h"
#include "operations/image_coverage.h"
#include "operations/operation_messages.h"
#include "operations/prepare_programming.h"
#include "operations/choose_area.h"
#include "screens/screen_ops.h"

namespace {

constexpr uint8_t PROGRAM_VERIFY_FAILED = 4;

const char* program_failure_message(uint8_t result) {
    return result == PROGRAM_VERIFY_FAILED ? MSG_PROGRAM_VERIFY_FAILED : MSG_PROGRAM_FAILED;
}

}  // namespace

bool load_update_image(const std::string& path, int16_t mode, const AreaRecord& area,
                       bool wait_open, ImageBuffer* image, OpenChain* chain) {
    FolderListingScope listings;
    if (!load_image(path, mode, true, area, wait_open, image, chain)) return false;
    DataFileMessage refusal = MSG_INVALID_LENGTH;
    if (image_covers_area(*image->header(), *chain, area, &refusal)) return true;
    image_release(image);
    open_chain_clear(chain);
    datafile_report(refusal, mode, wait_open);
    return false;
}

void update_program(int16_t mode, const AreaRecord& area, const std::string& first_path,
                    ImageBuffer& image, OpenChain& chain) {
    const bool interactive = mode != MODE_AUTOMATIC;
    FolderListingScope listings;
    ProgrammingBuffers run;
    // prepare_programming starts the hold on the ending signals at the erase call;
    // it lasts to the last programming call, or to the first message (which ends
    // it too), and in any case not past this function.
    struct HoldEndsOnReturn {
        ~HoldEndsOnReturn() { flash_write_hold_end(); }
    } hold_ends;
    if (!prepare_programming(mode, image.data(), &run)) return;

    const std::string directory = dos_directory_of(first_path);
    for (;;) {
        if (interactive) wait_pump();
        uint8_t result =
            routine_program(run.routine.get(), run.routine.size, uint8_t(mode), run.reserved.get(),
                            run.reserved.size, image.data(), run.scratch.get());
        run.status = result;
        if (result != 0) {
            op_report_flash_failure(program_failure_message(result), mode, interactive);
            return;
        }
        if (image.header()->last_file != 0 || area.whole_image != 0) break;

        // A file-by-file area: the next member of the chain into the same buffer.
        std::string next;
        if (!header_next_name(*image.header(), &next)) {
            op_report(MSG_OP_CHAIN_FILE_INVALID, mode, interactive);
            return;
        }
        if (!load_image(directory + next, mode, false, area, interactive, &image, &chain)) return;
    }
    flash_write_hold_end();

    if (!interactive) {
        success_signal();
        return;
    }
    wait_close();
    if (area.reboot == 0) {
        message_box(MSG_MESSAGE, MSG_UPDATE_DONE, mode);
        return;
    }
    message_box(MSG_MESSAGE, MSG_UPDATE_DONE_REBOOT, mode);
    if (program_state().pre_reset_call_flag != 0)
        routine_prepare_reset(run.routine.get(), run.routine.size);
    reset_machine();
}

void update_area(int16_t mode) {
    if (mode == MODE_AUTOMATIC) {
        automatic_update();
        return;
    }
    const AreaRecord* chosen_area = choose_area(AREA_MENU_UPDATE);
    if (!chosen_area) return;
    const AreaRecord& area = *chosen_area;

    std::string path = area_update_pattern(area.type);
    if (open_file_dialog(path) != SCREEN_ACCEPT) return;

    ImageBuffer image;
    OpenChain chain;
    wait_open();
    bool loaded = load_update_image(path, mode, area, true, &image, &chain);
    wait_close();
    if (!loaded) return;

    if (verify_image_dialog(image.header()) != SCREEN_ACCEPT) return;

    wait_open();
    update_program(mode, area, path, image, chain);
}
