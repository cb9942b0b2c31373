#pragma once
// The drive table: which host folder each DOS drive letter stands for, and where
// each drive's current directory is. The program builds one table at start and
// hands it to everything that names a file; every DOS path resolves through the
// table it is given. C: is the host root "/" unless re-mapped;
// A: is the emulated machine's diskette folder (machine_diskette_folder()), looked
// up at each use so that removing the folder takes the diskette out; any letter
// can be mapped or re-mapped with --drive=L:FOLDER. Tests and fuzz targets may
// map a letter to a folder held in memory instead (drives_map_memory).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "datafile/folder_listing.h"
#include "datafile/memory_folder.h"

struct DriveEntry {
    bool mapped = false;
    bool machine_diskette = false;   // A: by default: the folder comes from the machine
    std::string folder;              // absolute host folder (no trailing '/', "/" for the root)
    std::vector<std::string> current;   // current directory: names below the folder, host spelling
    std::shared_ptr<const MemoryFolder> memory;   // set: the drive is this in-memory folder
};

// One table of letters (a plain DriveTable{} maps none: start from
// drives_default or drives_reset).
struct DriveTable {
    std::array<DriveEntry, 26> drives;
    char current_drive = 'C';
    // The folder listings held while an operation works on this table's drives.
    // A cache of host folders, so lookups through a read-only table fill it too.
    mutable FolderListings listings;
};

// A table with the defaults (C: = "/", A: = the machine's diskette folder,
// nothing else, C:\ current). Nothing here looks at the host's working
// directory until drives_reset or drives_enter_host_cwd is called.
DriveTable drives_default();

// Back to the defaults, then the start directory is taken from the host
// (drives_enter_host_cwd).
void drives_reset(DriveTable& table);

// The current drive letter, and selecting one (false when it is not mapped).
char drives_current(const DriveTable& table);
bool drives_select(DriveTable& table, char letter);

// The current directory of a mapped drive, as names below its folder, and
// setting it (nothing happens for a letter outside A..Z).
std::vector<std::string> drive_current_names(const DriveTable& table, char letter);
void drive_set_current_names(DriveTable& table, char letter, std::vector<std::string> names);

// Maps (or re-maps) a letter to a host folder (made absolute against the host's
// working directory; the folder need not exist yet). The drive's current directory
// goes back to its root. False for a letter outside A..Z or an empty or over-long
// folder.
bool drives_map(DriveTable& table, char letter, const std::string& folder);

// Maps (or re-maps) a letter to an in-memory folder, which the caller keeps
// filling; the drive's current directory goes back to its root. The drive has no
// host folder (drive_folder answers empty). False for a letter outside A..Z or no
// folder.
bool drives_map_memory(DriveTable& table, char letter, std::shared_ptr<const MemoryFolder> folder);

// The in-memory folder a letter is mapped to, else null.
const MemoryFolder* drive_memory(const DriveTable& table, char letter);

// The one reading of a --drive value ("L:FOLDER", letter in any case): the
// letter in upper case and the folder (not empty). False for a malformed value.
bool drive_option_parse(const std::string& value, char* letter, std::string* folder);

// Parses the value of --drive (drive_option_parse) and maps it.
// False for a malformed value (nothing is changed).
bool drives_parse_option(DriveTable& table, const std::string& value);

// Makes the host's working directory the current drive and directory: the drive
// whose folder holds it (the deepest such folder when several do, the lowest
// letter on a tie), else the root of C:. Called by drives_reset and again by the
// program after its --drive options are mapped.
void drives_enter_host_cwd(DriveTable& table);

// The host folder of a mapped letter (for A: the machine's folder as of now);
// empty when the letter is not mapped or A: has no diskette folder.
std::string drive_folder(const DriveTable& table, char letter);

// True when the letter is mapped (whether or not its folder exists).
bool drive_mapped(const DriveTable& table, char letter);

// True for the diskette letters A: and B:.
bool drive_removable(char letter);
