#pragma once
// FLASH Data Files as tests write them: one record of header fields and data,
// the header it makes, the file it writes, and the chain of files that holds an
// area's data 64 KB at a time. Every test that needs such a file builds it here,
// so a change to the header's layout is made in one place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/flash_file_header.h"

// One FLASH Data File: header fields and the data behind the header.
struct TestFile {
    std::string name;                  // host name inside the folder ("SUB/X.BIO" allowed)
    uint8_t type = 1;                  // area type and image type
    uint32_t offset = 0;
    uint32_t length = 0;               // data_length in the header
    bool last = true;
    std::string next;                  // next file name
    std::vector<uint8_t> data;         // the data behind the header (any size)
    std::string identifier = "FLASH";
    std::string reserved;              // BIOS reserved string
    std::string title = "Test image";
    uint32_t area_size = 0;            // area size field
    std::string area_name;             // area name field
    std::string timestamp;             // "MM/DD/YY-hh:mm" or empty
    bool skip = false;                 // not written at all (a missing member)
    size_t keep = SIZE_MAX;            // the file is cut to this many bytes
};

// Deterministic bytes that differ from offset to offset and from seed to seed.
std::vector<uint8_t> pattern_bytes(size_t size, uint8_t seed);

// The files of a chain of data for an area of this type: 64 KB per file, named
// first, then by the chain rule for a three-letter extension (IMG.BIO, IMG.BI1 ...
// IMG.BI>, then IMG.BIO.0F ...).
std::vector<TestFile> chain_files(const std::string& first, uint8_t type,
                                  const std::vector<uint8_t>& data);
// The same with every header naming its area (name and size), titled and
// stamped, as a build tool writes a chain for a machine's area.
std::vector<TestFile> area_chain(const std::string& first, uint8_t type, const std::string& area_name,
                                 uint32_t area_size, const std::vector<uint8_t>& data,
                                 const std::string& title = "Test image");

FlashFileHeader test_header(const TestFile& f);
// Header and data as they stand in the file (cut to f.keep).
std::vector<uint8_t> test_file_bytes(const TestFile& f);
// Writes f into folder (creating the folders its name holds); a skipped file is not written.
void write_test_file(const std::string& folder, const TestFile& f);
void write_test_files(const std::string& folder, const std::vector<TestFile>& files);
