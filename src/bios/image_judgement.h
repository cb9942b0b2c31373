#pragma once
// How a machine tells which of its areas an image or a read request is for, and
// its own judgement of an image before an update (the statuses of the image
// check). Every back end judges alike: the emulated machine and a real chip.
#include <cstdint>

#include "bios/machine_config.h"
#include "records/flash_file_header.h"

// The index of the area whose type matches, and where several share the type,
// the one whose name matches the header's 24-byte area name; -1 when none.
int find_area(const MachineConfig& c, uint8_t type, const char* name24);

// 0 accepted, 4 no area of the image's type (idx < 0), 3 a size or offset that
// does not fit the area, 1 the area's signature missing from the image data.
uint8_t judge_image(const MachineConfig& c, const FlashFileHeader& h, const uint8_t* data, int idx);
