#pragma once
// DOS path parsing and the walk from a DOS path to a host path, shared by the file
// operations, the directory search and the current-directory calls. Parsing is
// lexical ("." and ".." applied, never above the drive's root); the walk finds
// each name case-insensitively in the host folder.
#include <string>
#include <vector>

#include "datafile/dos_files.h"
#include "datafile/drive_table.h"

// A parsed DOS path: the drive and the names below its root.
struct DosLocation {
    char drive = 'C';
    std::vector<std::string> names;
};

// Parsing and the walk go through the drive table given: its letters, its
// current directories and its held folder listings.
//
// A path starting with "L:" is on that drive; one starting with '/' is on C:
// (a host path as typed); any other is on the current drive. Without a leading
// '\' or '/' after the drive the names continue the drive's current directory.
bool dos_parse_path(const DriveTable& drives, const std::string& path, DosLocation* out,
                    DosError* err);

// Where a parsed path lies on the host. Every name but the last must exist as a
// directory; the last may be missing (exists false, its name kept as typed).
// On a drive mapped to an in-memory folder there is no host path: host and folder
// stay empty and in_memory is set; an existing file's bytes are in memory_bytes.
struct HostLocation {
    std::string host;                 // full host path
    std::string folder;               // host path of the folder holding the last name
    bool in_memory = false;
    MemoryBytes memory_bytes;
    std::vector<std::string> names;   // names in host spelling (the last as typed when missing)
    bool exists = false;
    bool is_directory = false;
    bool is_regular = false;
};
bool dos_locate(const DriveTable& drives, const DosLocation& loc, HostLocation* out,
                DosError* err);

// Both steps together.
bool dos_resolve(const DriveTable& drives, const std::string& path, HostLocation* out,
                 DosError* err);

// ASCII case-insensitive equality of two names.
bool dos_name_equal(const std::string& a, const std::string& b);

inline void dos_set_error(DosError* err, DosError value) {
    if (err) *err = value;
}
