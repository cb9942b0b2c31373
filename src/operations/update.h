#pragma once
// MAIN MENU "Update FLASH Memory Area from a File" and the programming road it
// shares with the automatic update: load and confirm an image, have the BIOS
// check it and hand out its routine, reserve memory, erase once, program (once,
// or once per file of a file-by-file chain with the next file loaded between),
// then return to the MAIN MENU or reset the machine.
#include <cstdint>
#include <string>

#include "bios/area_table.h"
#include "datafile/load_image.h"
#include "operations/operation_context.h"
#include "operations/operation_outcome.h"

// In interactive mode the update asks for the area, the file and the go-ahead;
// in automatic mode it is the unattended update (automatic_update). Every
// buffer is released on return. STOPPED until the erase is called, DAMAGED
// after it; DONE, or RESET once the reset has been called.
OpOutcome update_area(const OperationContext& ctx);

// The load of an update's image: load_image (first load, with the chain of the
// operation), then the test that the image covers the area exactly (see
// image_coverage.h). False after exactly one error told through the context
// (the wait window closed first when wait_open), with the image released.
bool load_update_image(const OperationContext& ctx, const std::string& path,
                       const AreaRecord& area, bool wait_open, ImageBuffer* image,
                       OpenChain* chain);

// The common part, after the image of first_path has been loaded for area:
// prepare_programming, the programming loop, and the end of the update for the
// mode (the success signal in automatic mode; a message, and for an area that
// needs a re-boot the pre-reset call when this update's BIOS check asked for it
// and the reset, in interactive mode). In
// interactive mode the wait window is open on entry. Releases the image.
// The following files of a file-by-file chain come from chain, as the load met them.
OpOutcome update_program(const OperationContext& ctx, const AreaRecord& area,
                         const std::string& first_path, ImageBuffer& image, OpenChain& chain);
