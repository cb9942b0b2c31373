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

// mode 0: the interactive update (area menu, file dialog, VERIFY IMAGE). mode 1:
// the automatic update (automatic_update). Every buffer is released on return.
void update_area(int16_t mode);

// The load of an update's image: load_image (first load, with the chain of the
// operation), then the test that the image covers the area exactly (see
// image_coverage.h). False after exactly one message (kind 2, mode; the wait
// window closed first when wait_open), with the image released.
bool load_update_image(const std::string& path, int16_t mode, const AreaRecord& area,
                       bool wait_open, ImageBuffer* image, OpenChain* chain);

// The common part, after the image of first_path has been loaded for area:
// prepare_programming, the programming loop, and the end of the update for the
// mode (success beeps in automatic mode; a message, and for an area that needs a
// re-boot the pre-reset call when asked and the reset, in interactive mode). In
// interactive mode the wait window is open on entry. Releases the image.
// The following files of a file-by-file chain come from chain, as the load met them.
void update_program(int16_t mode, const AreaRecord& area, const std::string& first_path,
                    ImageBuffer& image, OpenChain& chain);
