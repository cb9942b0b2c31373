#pragma once
// What the file dialogs show and how their paths change: the file and
// directory lists of a path (with one line per other drive), the name behind a
// list line, and the path changes for a directory line, a drive line and a
// typed path. No form is touched here; the dialogs (file_dialog.cpp) draw the
// results and show the messages these operations hand back.
//
// The paths the lists are made for are always in full DOS form: a drive
// letter, a colon, "\" and the names, the last name being a file name or a
// pattern ("C:\DATA\*.bio"); their directory is where the lists stand. The
// directory pattern is the same directory with "*.*". A path typed into the
// dialog may be relative: it is taken from where the lists stand (never from
// the process's current directory). Neither path has a DOS size limit; both are
// held to FILE_PATH_LENGTH, the length of the dialogs' path entry, and a change
// that would go past it is refused with a message rather than cut.
//
// Drives, their folders and current directories are those of the drive table
// handed in (the program's one table).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafile/drive_table.h"

// The most characters a dialog path holds (the path entry's length).
inline constexpr size_t FILE_PATH_LENGTH = 1023;
// The most lines a list holds: list positions are 16-bit indexes.
inline constexpr int LIST_LINES_MAX = 32000;
// The last line of a file list that stopped at LIST_LINES_MAX names with more
// files left; it names no file and cannot be chosen.
inline constexpr const char* MORE_FILES_LINE = "(more files: type a pattern)";

enum class EntryKind : uint8_t { FILES, DIRECTORIES };

// The two lists of a dialog, lines separated by "\n".
struct DialogLists {
    std::string files;          // names the path's pattern finds (then MORE_FILES_LINE)
    std::string directories;    // "[name]" per directory, then "[-L-]" per other drive
    int file_count = 0;         // the names; a line at or past it names no file
    int directory_count = 0;    // the "[name]" lines; a line at or past it is a drive line
};

// The drive a path names: its "L:" prefix, C: for a host path typed with a
// leading '/', else the current drive.
char path_drive(const DriveTable& drives, const std::string& path);

// The start of a dialog: the current drive and directory with name (a file name
// or pattern such as "*.bio") as the path, and "*.*" there as the directory
// pattern.
void dialog_start_paths(const DriveTable& drives, const std::string& name, std::string* path,
                        std::string* dir_pattern);

// Fills both lists anew (the drive lines are appended separately, append_drives).
// A drive that is not ready (not mapped, or its folder missing) leaves both lists
// empty. A directory the host cannot or will not read leaves the file list empty
// and only "[..]" (none at a root) in the directory list, the way back. Returns
// the message to show for either, or null. A file list that stops at
// LIST_LINES_MAX names with more left ends with MORE_FILES_LINE.
const char* list_directory(const DriveTable& drives, const std::string& path,
                           const std::string& dir_pattern, DialogLists* lists);

// The drives the lists offer besides own: every mapped drive in letter order,
// except B: on a machine with one diskette drive. Drive lines and drive
// switching both use this one enumeration, so a line always names the drive it
// shows.
std::vector<char> other_drives(const DriveTable& drives, char own);

// Appends a "[-L-]" line for each of other_drives(letter) and makes letter the
// current drive again (when it is mapped).
void append_drives(DriveTable& drives, char letter, DialogLists* lists);

// The name that line n (from 0) of a list shows: a file name, or a directory
// name without its brackets. The name is taken as listed, not searched for
// again, so that a folder changed since the listing cannot put another name in
// its place. Empty when line n names no file or directory (a drive line, the
// line saying more files exist, a line past the end).
std::string entry_name(const DialogLists& lists, int n, EntryKind kind);

// "." changes nothing; ".." goes up one directory (a root stays the root); any
// other name goes down into it. The path's last name (file name or pattern) is
// kept. False, with the path unchanged, when the result would be longer than
// FILE_PATH_LENGTH.
bool enter_directory(std::string* path, const std::string& name);

// Drive line k: both paths move to the root of that drive, keeping their last
// names. False when there is no such line.
bool switch_drive(const DriveTable& drives, int k, std::string* dir_pattern, std::string* path);

// A path typed into the entry and ended with Enter while it holds a '*': it
// becomes the new path in full DOS form, its directory the new directory
// pattern. A relative path (no drive, or the drive of *path without a "\"
// after it) is taken from the directory of *path, where the lists stand; a
// path from the root without a drive is on that drive too. A drive that is not
// mapped is taken as well: the listing that follows reports it not ready.
// Returns null when taken; otherwise the message to show, and nothing changes
// (malformed, too long).
const char* take_typed_pattern(const DriveTable& drives, const std::string& typed,
                               std::string* path, std::string* dir_pattern);

// A typed path without a wildcard, the dialog's answer: in full DOS form when the
// drive layer can place it (relative parts from the directory of path, as
// above), else as typed (opening it then reports the fault). Returns the message
// to show instead of answering (not ready, too long), or null.
const char* take_typed_answer(const DriveTable& drives, const std::string& typed,
                              const std::string& path, std::string* answer);
