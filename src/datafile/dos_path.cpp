// DOS path parsing and the case-insensitive walk to the host path.
#include "datafile/dos_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "datafile/drive_table.h"
#include "datafile/folder_listing.h"

namespace {

// Both '\' and '/' separate names, so "SUB\FILE" and "SUB/FILE" parse the same.
bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_drive_prefix(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// Avoids a doubled slash when the folder is the host root: "/" and "tmp" give "/tmp", not "//tmp".
std::string host_join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The entry of folder whose name equals name ignoring ASCII case: the exact name
// when it exists, else the first such entry in byte order (so that the choice
// does not depend on the order the host lists them in).
bool find_entry(FolderListings& listings, const std::string& folder, const std::string& name, std::string* found,
                struct stat* st) {
    // The spelling as typed is tried first; when stat finds it, the held listing is never read.
    // stat follows symbolic links, so a link to a folder counts as a folder.
    std::string exact = host_join(folder, name);
    if (stat(exact.c_str(), st) == 0) {
        *found = name;
        return true;
    }
    std::string best;
    // Any listing answer but FOUND is taken as a missing name.
    if (folder_listing_find(listings, folder, name, &best) != ListingResult::FOUND) return false;
    // The held listing may be older than the folder, so the chosen name is checked again; an entry
    // gone since then counts as missing.
    if (stat(host_join(folder, best).c_str(), st) != 0) return false;
    *found = best;
    return true;
}

// The walk of dos_locate over a drive mapped to an in-memory folder, with the
// same answers as over a host folder.
bool locate_in_memory(const MemoryFolder& memory, const DosLocation& loc, HostLocation* out,
                      DosError* err) {
    // The walk starts at the drive's root as an existing folder, so an empty name list locates the
    // root itself.
    HostLocation result;
    result.in_memory = true;
    result.exists = true;
    result.is_directory = true;
    std::string prefix;   // the folder reached so far, as a key prefix ("SUB/")
    for (size_t i = 0; i < loc.names.size(); ++i) {
        const std::string& name = loc.names[i];
        bool last = i + 1 == loc.names.size();
        // The key prefix, the name and a '/' are held to the same HOST_PATH_MAX as a host walk, so
        // both kinds of drive reject the same over-long paths.
        if (prefix.size() + name.size() + 1 > HOST_PATH_MAX) {
            dos_set_error(err, DosError::NAME_TOO_LONG);
            return false;
        }
        std::string found;
        MemoryBytes bytes;
        MemoryEntry kind = memory_folder_find(memory, prefix, name, &found, &bytes);
        // Every name before the last must be a folder; only the last may be a file or missing.
        if (!last && kind != MemoryEntry::FOLDER) {
            dos_set_error(err, DosError::PATH_NOT_FOUND);
            return false;
        }
        // A missing name is kept as typed, as on a host drive.
        result.names.push_back(kind == MemoryEntry::ABSENT ? name : found);
        result.exists = kind != MemoryEntry::ABSENT;
        result.is_directory = kind == MemoryEntry::FOLDER;
        result.is_regular = kind == MemoryEntry::FILE;
        result.memory_bytes = std::move(bytes);
        prefix += found + "/";
    }
    *out = std::move(result);
    return true;
}

}  // namespace

// Sizes are compared first, so no index runs past the shorter name. The casts keep bytes above
// 0x7F from reaching tolower as negative values.
bool dos_name_equal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool dos_parse_path(const DriveTable& drives, const std::string& path, DosLocation* out,
                    DosError* err) {
    // An empty path is rejected here, before path[0] is read below.
    if (path.empty()) {
        dos_set_error(err, DosError::BAD_NAME);
        return false;
    }
    if (path.size() > DOS_PATH_MAX) {
        dos_set_error(err, DosError::NAME_TOO_LONG);
        return false;
    }
    // Control bytes and DEL are refused; bytes above 0x7F pass through.
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F) {
            dos_set_error(err, DosError::BAD_NAME);
            return false;
        }
    }
    DosLocation loc;
    size_t pos = 0;
    if (is_drive_prefix(path)) {
        loc.drive = char(std::toupper(static_cast<unsigned char>(path[0])));
        pos = 2;
    } else if (path[0] == '/') {
        loc.drive = 'C';   // a host path typed as it is: on C:
    } else {
        loc.drive = drives_current(drives);
    }
    if (!drive_mapped(drives, loc.drive)) {
        dos_set_error(err, DosError::PATH_NOT_FOUND);
        return false;
    }
    // A drive letter with nothing after it, or a name right after the colon, continues the drive's
    // current directory. With current {"GAMES"}, "D:SAVE" gives {"GAMES","SAVE"} while "D:\SAVE"
    // gives {"SAVE"}.
    if (pos >= path.size() || !is_separator(path[pos]))
        loc.names = drive_current_names(drives, loc.drive);

    while (pos < path.size()) {
        while (pos < path.size() && is_separator(path[pos])) ++pos;
        size_t end = pos;
        while (end < path.size() && !is_separator(path[end])) ++end;
        std::string name = path.substr(pos, end - pos);
        pos = end;
        // Runs of separators give empty names, which are dropped like ".": "A\\.\B" gives
        // {"A","B"}.
        if (name.empty() || name == ".") continue;
        // ".." is applied lexically before any host lookup, so "SUB\..\X" never checks that SUB
        // exists. With current {"GAMES"}, "..\..\X" pops GAMES, then fails at the root.
        if (name == "..") {
            if (loc.names.empty()) {   // nothing lies above a drive's root
                dos_set_error(err, DosError::PATH_NOT_FOUND);
                return false;
            }
            loc.names.pop_back();
            continue;
        }
        // The per-name limit is checked only after "." and ".." are handled.
        if (name.size() > DOS_NAME_MAX) {
            dos_set_error(err, DosError::NAME_TOO_LONG);
            return false;
        }
        // Wildcards belong to searches; no file or directory is opened by one.
        if (name.find_first_of("*?") != std::string::npos) {
            dos_set_error(err, DosError::BAD_NAME);
            return false;
        }
        loc.names.push_back(std::move(name));
    }
    *out = std::move(loc);
    return true;
}

bool dos_locate(const DriveTable& drives, const DosLocation& loc, HostLocation* out,
                DosError* err) {
    // The folder is fetched before the mapped check; for A: this asks the machine for its diskette
    // folder now.
    std::string folder = drive_folder(drives, loc.drive);
    if (!drive_mapped(drives, loc.drive)) {
        dos_set_error(err, DosError::PATH_NOT_FOUND);
        return false;
    }
    if (const MemoryFolder* memory = drive_memory(drives, loc.drive))
        return locate_in_memory(*memory, loc, out, err);
    struct stat st{};
    // An empty folder (A: with no diskette folder) or a folder that is missing or not a directory
    // reports NOT_READY rather than PATH_NOT_FOUND.
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        dos_set_error(err, DosError::NOT_READY);
        return false;
    }
    HostLocation result;
    result.host = folder;
    result.exists = true;
    result.is_directory = true;
    for (size_t i = 0; i < loc.names.size(); ++i) {
        const std::string& name = loc.names[i];
        bool last = i + 1 == loc.names.size();
        if (host_join(result.host, name).size() > HOST_PATH_MAX) {
            dos_set_error(err, DosError::NAME_TOO_LONG);
            return false;
        }
        // folder is set before descending, so after the loop it holds the folder containing the
        // last name.
        result.folder = result.host;
        std::string found;
        struct stat entry{};
        // Cleared so that a lookup failing without setting errno reads as PATH_NOT_FOUND; only an
        // EACCES left by the failed lookup becomes ACCESS_DENIED.
        errno = 0;
        if (!find_entry(drives.listings, result.host, name, &found, &entry)) {
            if (!last) {
                dos_set_error(err, errno == EACCES ? DosError::ACCESS_DENIED
                                                   : DosError::PATH_NOT_FOUND);
                return false;
            }
            // A missing last name is joined as typed: "C:\TMP\NEW.TXT" with a host folder "tmp"
            // and no such file gives host "/tmp/NEW.TXT" with exists false.
            result.host = host_join(result.host, name);
            result.names.push_back(name);
            result.exists = false;
            result.is_directory = false;
            result.is_regular = false;
        } else {
            // A file met in the middle of the path ends the walk as a missing path.
            if (!last && !S_ISDIR(entry.st_mode)) {
                dos_set_error(err, DosError::PATH_NOT_FOUND);
                return false;
            }
            result.host = host_join(result.host, found);
            result.names.push_back(found);
            // exists is never cleared on this branch; it stays true from the start.
            result.is_directory = S_ISDIR(entry.st_mode);
            result.is_regular = S_ISREG(entry.st_mode);
        }
    }
    *out = std::move(result);
    return true;
}

bool dos_resolve(const DriveTable& drives, const std::string& path, HostLocation* out,
                 DosError* err) {
    DosLocation loc;
    // err is set by whichever step fails; locate runs only after a successful parse.
    return dos_parse_path(drives, path, &loc, err) && dos_locate(drives, loc, out, err);
}
