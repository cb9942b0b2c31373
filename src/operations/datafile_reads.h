#pragma once
// The FLASH Data File readers as an operation calls them: what a reader
// refuses is told as an error, the wait window closed first when the caller has
// it open, and once the header check of a file-by-file chain has reached the
// chain's last file (now or in an earlier walk) the wait window is taken down,
// since the rest of the work is quick.
#include <string>

#include "bios/area_table.h"
#include "datafile/load_image.h"
#include "datafile/open_chain.h"
#include "operations/operation_context.h"
#include "records/flash_file_header.h"

// check_header; false after exactly one message.
bool op_check_header(const OperationContext& ctx, const FlashFileHeader& header,
                     const std::string& path, const AreaRecord& area, bool wait_open,
                     bool must_be_first, OpenChain* chain = nullptr);

// load_image; false after exactly one message, the image released.
bool op_load_image(const OperationContext& ctx, const std::string& path, bool first_load,
                   const AreaRecord& area, bool wait_open, ImageBuffer* image,
                   OpenChain* chain = nullptr);
