#pragma once
// Replacing a set of files as one: each new file is written under a temporary
// name beside the file it replaces and flushed to the disk; only then are the
// old files moved aside, the new ones renamed into place and the old ones
// removed. A failure at any step puts every old file back and removes the new
// ones, so the set on disk is always either the old one or the new one, whole.
//
// Also here: the identity of a host file (device and inode), which tells when
// two paths, through links or other drives, are the same file.
#include <cstdint>
#include <string>
#include <vector>

#include "datafile/dos_files.h"
#include "datafile/drive_table.h"

// Device and inode of a host file; a symbolic link stands for the file it leads to.
struct HostFileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const HostFileId&) const = default;
};

// The identities of the regular files directly in a host folder (not in its
// sub-folders); empty when the folder cannot be read.
std::vector<HostFileId> host_folder_file_ids(const std::string& folder);

// One file of a replacement set.
struct ReplacedFile {
    std::string folder;          // host folder that holds the file
    std::string name;            // the existing spelling, or the name as typed when new
    bool existed = false;
    bool usable = true;          // false: it exists but is no regular file this process may write
    HostFileId id;               // of the existing file
    uint32_t mode = 0;           // the old file's permission bits, kept by the new one
    uint32_t owner = 0, group = 0;
    std::string temp;            // the new contents while they are written
    std::string aside;           // the old file while the new one is put in place
    bool moved_aside = false;
    bool in_place = false;
};

// The host's rename, or a test's in its place.
using RenameFunction = int (*)(const char* from, const char* to);

struct FileReplacement {
    std::vector<ReplacedFile> files;
    RenameFunction rename = nullptr;   // what moves the files; null: the host's own
    // The held folder listings of the drive table the paths were found through,
    // kept right as files are made, renamed and removed; null: none to keep.
    FolderListings* listings = nullptr;
    unsigned next_hidden = 0;   // the number in the next hidden name tried
};

// Where the file named by a DOS path lies and what is there now. An existing
// symbolic link is followed: the file it leads to is the one replaced. False,
// with *err, when the path cannot be reached (the folders on the way, the drive)
// or names a folder (ACCESS_DENIED).
bool replace_locate(const DriveTable& drives, const std::string& dos_path, ReplacedFile* out,
                    DosError* err);

// Creates the temporary file of files[i] in its folder (a hidden name of its
// own) for writing, with the old file's permission bits when there was one.
DosFile replace_create_temp(FileReplacement& set, size_t i, DosError* err);

// Starts writing a written temporary file's bytes to the disk without waiting,
// so that the disk works on it while the next file is made.
void replace_start_flush(const DosFile& file);

// Waits until a written temporary file is on the disk, then closes it. Flushing
// several files one after the other, once all are written, lets the host carry
// them to the disk together instead of one journal commit per file.
bool replace_finish_temp(DosFile& file, DosError* err);

// Puts every new file in place as described above. On failure every old file is
// back under its name, the new ones are gone, and *err says why.
bool replace_commit(FileReplacement& set, DosError* err);

// Removes the temporary files after a failure while writing; no old file has
// been touched yet.
void replace_abandon(FileReplacement& set);


