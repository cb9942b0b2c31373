#pragma once
// DOS-path file access on the host file system: every file the program reads or
// writes is named by a DOS path (drive letter, colon, backslashes, any case) and
// reached through the drive table (drive_table.h) that the caller hands in. Names are found
// case-insensitively, new files keep the case typed, and every path is bounded:
// an over-long one is refused with NAME_TOO_LONG, never cut or overflowed.
//
// Files are opened in binary mode (there is no text translation on the host) and
// are closed by their owner, a DosFile, when it goes out of scope.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafile/memory_folder.h"

struct DriveTable;

enum class DosError {
    NONE,
    FILE_NOT_FOUND,    // the last name of the path does not exist
    PATH_NOT_FOUND,    // a directory on the way does not exist, or the drive letter is not mapped
    NOT_READY,         // the drive's folder is missing (no diskette in A:)
    ACCESS_DENIED,     // a directory where a file was wanted, or the host refused
    DISK_FULL,         // a write stopped short: no space left, or the file-size limit
    IO_ERROR,          // any other host error
    NAME_TOO_LONG,     // the path, one of its names or the host path exceeds its bound
    BAD_NAME,          // empty path, control characters, a wildcard outside a search
};

// A short upper-case name of the error ("FILE_NOT_FOUND"), for logs and tests.
const char* dos_error_name(DosError err);

// Bounds of the strings this layer accepts or builds.
inline constexpr size_t DOS_PATH_MAX = 4095;   // a DOS path as typed or built
inline constexpr size_t DOS_NAME_MAX = 255;    // one name inside a path
inline constexpr size_t HOST_PATH_MAX = 4095;  // the host path it maps to

// The owner of one open host file, or of one file of an in-memory drive (no
// descriptor: it reads the shared bytes and refuses writes). Movable, not
// copyable; the destructor closes the file (a late error there is lost: call
// dos_close to see it).
struct DosFile {
    int fd = -1;
    bool write_failed = false;   // a dos_write on this file has failed
    MemoryBytes memory;          // the bytes of an in-memory file
    size_t position = 0;         // the next byte read from memory

    DosFile() = default;
    explicit DosFile(int host_fd) : fd(host_fd) {}
    explicit DosFile(MemoryBytes bytes) : memory(std::move(bytes)) {}
    DosFile(DosFile&& other) noexcept;
    DosFile& operator=(DosFile&& other) noexcept;
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    ~DosFile();

    bool is_open() const { return fd >= 0 || memory != nullptr; }
    explicit operator bool() const { return is_open(); }
};

// The DOS error of a failed host open, create, rename or stat (errno e), and of
// a failed write or flush: a full disk or quota, or a file-size limit, is
// DISK_FULL.
DosError dos_open_error(int e);
DosError dos_write_error(int e);

// Opens an existing file for reading. On failure the result is not open and *err
// (when given) says why.
DosFile dos_open_read(const DriveTable& drives, const std::string& path, DosError* err);

// Creates a file for reading and writing, or empties it when it exists (found
// case-insensitively and reused under its own name). A new file is created under
// the name as typed. The directories on the way must exist. ACCESS_DENIED on an
// in-memory drive.
DosFile dos_create(const DriveTable& drives, const std::string& path, DosError* err);

// Reads up to n bytes; fewer only at end of file (or on a read error, which *err
// reports when given). Returns the number of bytes read.
size_t dos_read(DosFile& file, void* buf, size_t n, DosError* err = nullptr);

// Writes all n bytes. False on a short write: DISK_FULL when the disk is full or
// the file-size limit is reached, IO_ERROR otherwise.
bool dos_write(DosFile& file, const void* buf, size_t n, DosError* err);

// The size of an open file in bytes (0 when the host cannot tell).
uint64_t dos_file_size(const DosFile& file);

// Closes the file now and reports a late write error. The file is closed either way.
bool dos_close(DosFile& file, DosError* err);

// The drive and directory part of a path as written: everything up to and
// including the last '\' or '/', or the leading "L:" when there is no separator;
// empty when the path has neither ("TEST.BIO" -> "", "A:BIOS.REC" -> "A:",
// "C:\FW\TEST.BIO" -> "C:\FW\"). A name appended to it is in the same directory.
std::string dos_directory_of(const std::string& path);

// The full DOS form of a path: drive letter (upper case), colon, "\" and the
// names joined by "\" ("." and ".." applied, relative paths taken from the
// drive's current directory). Names keep the case typed. False (with *err) on a
// malformed, unmapped or over-long path; the path need not exist.
bool dos_full_path(const DriveTable& drives, const std::string& path, std::string* out,
                   DosError* err);

// The host path of a DOS path: existing names are found case-insensitively and
// given in their host spelling, names that do not exist (at most the last) keep
// the case typed. Empty on failure (*err says why, when given); an in-memory
// drive has no host paths (ACCESS_DENIED).
std::string dos_to_host(const DriveTable& drives, const std::string& path,
                        DosError* err = nullptr);

// Bytes free on the drive (letter in any case) for an unprivileged writer, from
// the host file system of the drive's folder (none on an in-memory drive). False
// with NOT_READY when the folder is missing, PATH_NOT_FOUND when the letter is
// not mapped.
bool dos_free_space(const DriveTable& drives, char drive, uint64_t* bytes, DosError* err);

// True when the drive is mapped and its folder exists (the readiness test of the
// file dialogs); an in-memory drive is always ready.
bool dos_drive_ready(const DriveTable& drives, char drive);

// Current drive and directories. Every drive has its own current directory, as
// under DOS; nothing here changes the host process's working directory.
char dos_get_current_drive(const DriveTable& drives);             // 'C'
bool dos_set_current_drive(DriveTable& drives, char drive);       // false when not mapped
std::string dos_get_current_dir(const DriveTable& drives);        // "C:\home\me\fw", "A:\"
std::string dos_get_current_dir(const DriveTable& drives, char drive);   // that drive's
// Makes the directory current on its drive (the path's drive, else the current
// drive); does not select the drive, as DOS's change-directory does not.
bool dos_set_current_dir(DriveTable& drives, const std::string& path, DosError* err);

// Find first / find next over one directory.
//
// Attribute bits, as DOS has them. A search returns normal files always, hidden
// entries (names beginning with '.', other than "." and "..") only with
// DOS_ATTR_HIDDEN, and directories only with DOS_ATTR_DIRECTORY; every entry
// carries its own attribute byte, so a directory search also returns files
// (callers test the bit, as under DOS). "." and ".." are returned first in a
// directory that is not the root of its drive, when the pattern matches them.
//
// Entries come in byte order of their names (the host returns no useful order).
// Names with a '\' or a byte outside printable ASCII (20h..7Eh) are never listed,
// nor entries that are neither files nor directories.
//
// Wildcards (case-insensitive), DOS 8.3 rules carried to long names:
//   "*" and "*.*" match every name;
//   '*' matches any run of characters, dots included;
//   '?' matches exactly one character, except that a run of '?' at the end of the
//       pattern or right before the pattern's last '.' may also match fewer
//       ("BIOS????.REC" finds BIOS.REC, as under DOS);
//   a pattern ending in '.' ("*.") matches only names without a dot;
//   "*.bio" therefore matches "image.bio" and "a.b.bio", not "image.bio2".
inline constexpr uint8_t DOS_ATTR_READ_ONLY = 0x01;
inline constexpr uint8_t DOS_ATTR_HIDDEN = 0x02;
inline constexpr uint8_t DOS_ATTR_SYSTEM = 0x04;
inline constexpr uint8_t DOS_ATTR_DIRECTORY = 0x10;
inline constexpr uint8_t DOS_ATTR_ARCHIVE = 0x20;

struct DosFindEntry {
    std::string name;     // host spelling
    uint8_t attributes;   // DOS_ATTR_* bits
    uint64_t size;        // 0 for directories
};

// The state of one search: the matching entries, taken when the search starts.
struct DosFind {
    std::vector<DosFindEntry> entries;
    size_t next = 0;
};

// Starts a search of pattern (a DOS path whose last name may hold wildcards).
// False when nothing matches (*err FILE_NOT_FOUND) or the directory cannot be
// read (its error; ACCESS_DENIED on an in-memory drive, which is not searched).
bool dos_find_first(const DriveTable& drives, const std::string& pattern, uint8_t attributes,
                    DosFind* find, DosFindEntry* out, DosError* err);
// The next entry; false at the end.
bool dos_find_next(DosFind* find, DosFindEntry* out);

// The wildcard rule above, on one name.
bool dos_wildcard_match(const std::string& pattern, const std::string& name);
