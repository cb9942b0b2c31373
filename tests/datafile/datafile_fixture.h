#pragma once
// Shared pieces of the FLASH Data File tests: a drive table with a temporary
// folder as drive D:, writers of small FLASH Data Files, an area record builder, the count of open
// descriptors and an alarm hook that throws instead of sounding forever.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bios/area_table.h"
#include "datafile/load_image.h"
#include "datafile/open_chain.h"
#include "records/flash_file_header.h"
#include "support/fd_count.h"
#include "support/flash_files.h"
#include "support/temp_machine.h"
#include "support/test_drives.h"

// One FLASH Data File of a fixture: header fields and how many data bytes follow.
struct FixtureFile {
    const char* name;           // host name inside the test folder ("SUB/TEST.BIO" allowed)
    uint8_t type = 1;
    uint32_t offset = 0;
    uint32_t length = 0;        // data_length in the header
    uint8_t last = 0xFF;        // non-zero: the last file of its chain
    const char* next = "";      // next file name (copied into the 16-byte field)
    int64_t extra = 0;          // data bytes actually written: length + extra
    const char* ident = "FLASH";   // the six identifier bytes (shorter: zero-padded)
    int64_t size_cut = -1;      // >= 0: the whole file is cut to this many bytes
};

// The shared test file this fixture file stands for.
TestFile to_test_file(const FixtureFile& file);
FlashFileHeader make_header(const FixtureFile& file);
// The area byte at position pos: what every fixture file carries there.
inline uint8_t area_byte(uint64_t pos) { return uint8_t((pos * 7 + (pos >> 16)) & 0xFF); }
// Writes file into folder; its data are the area bytes from file.offset on.
void write_flash_file(const std::string& folder, const FixtureFile& file);

AreaRecord make_area(uint8_t type, uint32_t size, bool whole_image);

// A table with the defaults and D: mapped to folder.
inline DriveTable test_drive_d(const std::string& folder) { return test_drives('D', folder); }

// An alarm that throws AlarmSounded (a real alarm never returns).
struct AlarmSounded {
    std::string reason;
};
void install_throwing_alarm();
void remove_throwing_alarm();

// A machine whose diskette folder is whatever diskette_folder holds.
void install_diskette(const std::string* diskette_folder);

// The readers with what they refuse kept as the text a person would be told,
// in the order refused: told() is empty after accepted reads.
std::vector<std::string>& told();
void told_reset();
bool load_and_tell(const DriveTable& drives, const std::string& path, bool first_load,
                   const AreaRecord& area, ImageBuffer* image, OpenChain* chain = nullptr);
bool check_and_tell(const DriveTable& drives, const FlashFileHeader& header,
                    const std::string& path, const AreaRecord& area, bool must_be_first);
