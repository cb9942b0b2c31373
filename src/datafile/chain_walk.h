#pragma once
// The walk from one member of a chain to the next, shared by the header check and
// the whole-image loader: every following file lies in the first file's directory
// under the next file name of the header before it. The walk refuses a name that
// is not a plain file name, a name it has met before (a chain that loops back),
// and more files than the area can hold, so that a damaged chain ends in a message
// instead of a hang or a file outside its folder.
#include <cstdint>
#include <set>
#include <string>

#include "bios/area_table.h"
#include "records/flash_file_header.h"

struct ChainWalk {
    std::string directory;         // the first file's directory, as written
    std::set<std::string> seen;    // names met so far, lower case
    uint32_t files = 1;            // files of the chain met so far
    uint32_t limit = 0;            // most files the area can hold
};

// Starts a walk at the chosen file path for an area.
ChainWalk chain_walk_start(const std::string& path, const AreaRecord& area);

// The path of the file after the one whose header is h. False when the chain is
// damaged (bad or repeated name, too many files). An empty next file name gives
// the bare directory, which no open finds: the member then counts as missing.
bool chain_walk_next(ChainWalk* walk, const FlashFileHeader& h, std::string* next_path);
