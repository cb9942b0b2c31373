// The readers' answers turned into what the person or script is told.
#include "operations/datafile_reads.h"

#include "datafile/check_header.h"
#include "operations/operation_messages.h"

namespace {

// An accepted header of a file-by-file area that is not its chain's last file
// has had its chain walked to the end.
bool chain_walked(const FlashFileHeader& header, const AreaRecord& area) {
    return header.last_file == 0 && area.whole_image == 0;
}

}  // namespace

bool op_check_header(const OperationContext& ctx, const FlashFileHeader& header,
                     const std::string& path, const AreaRecord& area, bool wait_open,
                     bool must_be_first, OpenChain* chain) {
    DataFileMessage refusal = DFM_NOT_FLASH_FILE;
    if (!check_header(*ctx.drives, header, path, area, must_be_first, &refusal, chain)) {
        op_report_datafile(ctx, refusal, wait_open);
        return false;
    }
    if (wait_open && chain_walked(header, area)) ctx.prompts->wait_close();
    return true;
}

bool op_load_image(const OperationContext& ctx, const std::string& path, bool first_load,
                   const AreaRecord& area, bool wait_open, ImageBuffer* image, OpenChain* chain) {
    DataFileMessage refusal = DFM_NOT_FLASH_FILE;
    if (!load_image(*ctx.drives, path, first_load, area, image, &refusal, chain, ctx.load_allocations)) {
        op_report_datafile(ctx, refusal, wait_open);
        return false;
    }
    if (wait_open && chain_walked(*image->header(), area)) ctx.prompts->wait_close();
    return true;
}
