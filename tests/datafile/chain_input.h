#pragma once
// One run of the chain readers over a folder made from a byte string: the input
// of the fuzz_chain target, also replayed by the tests over its corpus and over
// every input that once made it fail.
//
// Input layout (little-endian; missing bytes read as zero):
//   byte 0      flags: 1 whole-image area, 2 first load (must be first file),
//               4 unused, 8 run check_header on its own first,
//               16 reload the chosen file into the loaded buffer
//   byte 1      area type
//   bytes 2..4  area size, modulo 4 x 65536 + 65
//   then up to 4 files, each: name index (1 byte), raw length (2), fill
//   length (3, modulo 65536 + 65), then the raw bytes; the file is the raw bytes
//   followed by fill bytes of a fixed pattern. The first file is the chosen one.
//
// The same input runs over a host folder or over an in-memory folder; both are
// drive D: of a drive table of the run's own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bios/area_table.h"
#include "datafile/datafile_messages.h"
#include "datafile/memory_folder.h"

// A decoded input.
struct ChainInput {
    uint8_t flags = 0;
    AreaRecord area{};
    // The files in input order, by path below the drive's root ('/' between
    // names); a later file of the same path replaces the earlier one.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::string chosen;                // the DOS path loaded ("D:\TEST.BIO")
    std::vector<uint8_t> first_bytes;  // the chosen file's bytes
};
ChainInput chain_input_decode(const uint8_t* data, size_t size);

// What one run answered, and the first rule it broke ("" when none).
struct ChainOutcome {
    std::string problem;
    bool checked = false;              // check_header ran on its own
    bool check_ok = false;
    DataFileMessage check_refusal{};
    bool loaded = false;               // the (last) load succeeded
    DataFileMessage refusal{};         // its refusal when it failed
    std::vector<uint8_t> image;        // header and data of a successful load
};

// Writes the files into folder (which must exist and holds nothing else), runs
// check_header and load_image and checks what every run must keep: a refusal on
// failure and none on success, no image after a failure, no file left open.
// The files are removed again afterwards.
ChainOutcome run_chain_on_folder(const ChainInput& input, const std::string& folder);

// The same run with the files in memory (memory is emptied and refilled with
// the input's files, moved there).
ChainOutcome run_chain_in_memory(ChainInput input, MemoryFolder& memory);

// The host-folder run of a byte string: "" or what went wrong.
std::string run_chain_input(const uint8_t* data, size_t size, const std::string& folder);
