#pragma once
// The following files of one chain as an operation met them. The chain is walked
// once per operation: the header check records every member it opens, and later
// steps of the same operation (the reload of each member of a file-by-file update,
// the compare of each member of a verify) take the member from here instead of
// opening it by name and walking the rest of the chain again. A member is held
// open behind its header, so what was checked is what is read later: a file that
// is removed or replaced under the same name meanwhile cannot change it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafile/dos_files.h"
#include "records/flash_file_header.h"

struct ChainMember {
    std::string path;          // DOS path as the walk built it: the first file's directory + name
    DosFile file;              // open right behind the header; not open once taken, or when
                               // no descriptor was left to hold it
    FlashFileHeader header;    // completed with zeros when the file is shorter
    size_t header_bytes = 0;   // header bytes the file held
    uint64_t file_bytes = 0;   // size of the file when it was opened
};

struct OpenChain {
    std::string first_path;              // the file the walk started from
    std::vector<ChainMember> members;    // the following files, in chain order
    bool complete = false;               // the walk reached a last file: the chain is whole
};

// Forgets every member and closes the files still held.
void open_chain_clear(OpenChain* chain);

// The member whose path is path (as the walk built it), or null.
ChainMember* open_chain_find(OpenChain* chain, const std::string& path);

// True when chain is a complete walk that reaches path: the first file or one of
// its members. The rest of the chain from there has then been walked already.
bool open_chain_walked(const OpenChain& chain, const std::string& path);

// How many member files one walk may keep open. Raises the process's soft limit
// on open files towards the hard one when a chain of wanted members needs it, and
// keeps half of what is left for everything else. Members past the budget are
// recorded without their file and are opened by name when taken.
size_t open_chain_descriptor_budget(size_t wanted);
