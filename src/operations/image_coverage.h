#pragma once
// What an update makes sure of before it erases anything: that the image's data
// covers the area exactly. The files are taken in chain order; each one's
// data_offset must be where the one before it ended (0 for the first), and the
// last must end at the area size. Without this an image of half an area would be
// programmed over a fully erased area and reported as a success.
//
// For a file-by-file area each following file is also tested as its reload
// during the programming would test it (image type, and a data count equal to
// data_length), so that a chain that would stop half-way is refused while the
// area is still whole.
#include "bios/area_table.h"
#include "datafile/datafile_messages.h"
#include "records/flash_file_header.h"
#include "datafile/open_chain.h"

// first: the loaded image's header; chain: the following files as the load met
// them. True when the image covers the area; otherwise *message is the one to
// show: the invalid-type or invalid-length message for a following file that a
// reload would refuse, the invalid-length message for the data of a whole image
// or of a single file, and the corrupted-series message for a chain of a
// file-by-file area.
bool image_covers_area(const FlashFileHeader& first, const OpenChain& chain, const AreaRecord& area,
                       DataFileMessage* message);
