// The file dialogs' lists and path changes, over the drive layer.
#include "screens/file_lists.h"

#include <cctype>

#include "bios/machine_events.h"
#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "screens/screen_messages.h"

namespace {

char upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

bool has_drive_prefix(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// Drive and directory ("C:\DATA\") and last name ("*.bio") of a path in full form.
std::string directory_part(const std::string& path) { return dos_directory_of(path); }
std::string last_name(const std::string& path) { return path.substr(dos_directory_of(path).size()); }

// A directory in the form dos_full_path gives ("C:\" or "C:\DATA") with a name
// after it.
std::string join(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '\\') return directory + name;
    return directory + "\\" + name;
}

void append_line(std::string* list, const std::string& line) {
    if (!list->empty()) *list += '\n';
    *list += line;
}

// The message for a typed path the drive layer refused.
const char* path_refusal(const DriveTable& drives, const std::string& typed, DosError err) {
    if (err == DosError::NAME_TOO_LONG) return MSG_PATH_TOO_LONG;
    if (!drive_mapped(drives, path_drive(drives, typed))) return MSG_DISK_NOT_READY;
    return MSG_PATH_INVALID;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The directory part of a typed path with the dialog's place put in front where
// it is relative: dialog_dir is the directory the lists stand in ("C:\DATA\").
// The result starts with a drive ("C:\DATA\SUB\", "A:" for the current
// directory of another drive) or is a host path ("/srv/fw/").
std::string typed_directory(const std::string& typed, const std::string& dialog_dir) {
    const std::string dir = dos_directory_of(typed);
    const char own = upper(dialog_dir[0]);
    if (has_drive_prefix(dir)) {
        const bool relative = dir.size() == 2 || !is_separator(dir[2]);
        return relative && upper(dir[0]) == own ? dialog_dir + dir.substr(2) : dir;
    }
    if (!dir.empty() && dir[0] == '/') return dir;
    if (!dir.empty() && dir[0] == '\\') return std::string(1, own) + ":" + dir;
    return dialog_dir + dir;
}

// The full DOS form of a directory on a drive that is not mapped (the drive
// layer places nothing there): the names as typed, below the drive's root.
std::string unmapped_directory(const std::string& dir) {
    std::string names = dir.substr(2);
    for (char& c : names)
        if (c == '/') c = '\\';
    while (!names.empty() && names.front() == '\\') names.erase(0, 1);
    while (!names.empty() && names.back() == '\\') names.pop_back();
    return std::string(1, upper(dir[0])) + ":\\" + names;
}

// The directory of a typed path in full DOS form ("C:\DATA"); false with the
// drive layer's error.
bool full_directory(const DriveTable& drives, const std::string& typed,
                    const std::string& dialog_path, std::string* out, DosError* err) {
    return dos_full_path(drives, typed_directory(typed, dos_directory_of(dialog_path)), out, err);
}

// Line n of a list text, or empty.
std::string list_line(const std::string& list, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = list.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    return list.substr(start, list.find('\n', start) - start);
}

// True when the folder of a path in full form is its drive's root ("C:\*.*").
bool at_root(const std::string& path) { return dos_directory_of(path).size() == 3; }

// A search that failed because the folder could not be read (rather than
// because nothing matched or the folder is not there).
bool unreadable(DosError err) { return err == DosError::ACCESS_DENIED || err == DosError::IO_ERROR; }

}  // namespace

char path_drive(const DriveTable& drives, const std::string& path) {
    if (has_drive_prefix(path)) return upper(path[0]);
    if (!path.empty() && path[0] == '/') return 'C';
    return dos_get_current_drive(drives);
}

void dialog_start_paths(const DriveTable& drives, const std::string& name, std::string* path,
                        std::string* dir_pattern) {
    std::string current = dos_get_current_dir(drives);
    if (current.size() + 1 + name.size() > FILE_PATH_LENGTH)
        current = std::string(1, dos_get_current_drive(drives)) + ":\\";   // too deep to hold: its root
    *dir_pattern = join(current, "*.*");
    *path = join(current, name);
}

const char* list_directory(const DriveTable& drives, const std::string& path,
                           const std::string& dir_pattern, DialogLists* lists) {
    *lists = DialogLists{};
    if (!dos_drive_ready(drives, path_drive(drives, path))) return MSG_DISK_NOT_READY;

    DosFind find;
    DosFindEntry entry;
    DosError err = DosError::NONE;
    // A folder the host will not read still offers the way back up.
    auto denied = [&] {
        *lists = DialogLists{};
        if (!at_root(dir_pattern)) {
            lists->directories = "[..]";
            lists->directory_count = 1;
        }
        return MSG_DIRECTORY_DENIED;
    };
    if (dos_find_first(drives, path, DOS_ATTR_SYSTEM, &find, &entry, &err)) {
        do append_line(&lists->files, entry.name);
        while (++lists->file_count < LIST_LINES_MAX && dos_find_next(&find, &entry));
        if (lists->file_count == LIST_LINES_MAX && dos_find_next(&find, &entry))
            append_line(&lists->files, MORE_FILES_LINE);
    } else if (unreadable(err)) {
        return denied();
    }

    int lines = 0;
    if (dos_find_first(drives, dir_pattern, DOS_ATTR_DIRECTORY, &find, &entry, &err)) {
        do {
            if (!(entry.attributes & DOS_ATTR_DIRECTORY)) continue;
            append_line(&lists->directories, "[" + entry.name + "]");
            ++lists->directory_count;
        } while (++lines < LIST_LINES_MAX - 26 && dos_find_next(&find, &entry));
    } else if (unreadable(err)) {
        return denied();
    }
    return nullptr;
}

std::vector<char> other_drives(const DriveTable& table, char own) {
    own = upper(own);
    const bool one_diskette = machine_diskette_drives() <= 1;
    std::vector<char> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (letter == own || !drive_mapped(table, letter)) continue;
        if (letter == 'B' && one_diskette) continue;
        drives.push_back(letter);
    }
    return drives;
}

void append_drives(DriveTable& drives, char letter, DialogLists* lists) {
    for (char drive : other_drives(drives, letter))
        append_line(&lists->directories, std::string("[-") + drive + "-]");
    dos_set_current_drive(drives, letter);
}

std::string entry_name(const DialogLists& lists, int n, EntryKind kind) {
    if (kind == EntryKind::FILES) return n >= 0 && n < lists.file_count ? list_line(lists.files, n) : "";
    if (n < 0 || n >= lists.directory_count) return {};
    std::string line = list_line(lists.directories, n);   // "[name]"
    return line.size() >= 2 ? line.substr(1, line.size() - 2) : "";
}

bool enter_directory(std::string* path, const std::string& name) {
    if (name == ".") return true;
    std::string dir = directory_part(*path);   // "C:\DATA\SUB\"
    const std::string file = last_name(*path);
    if (name == "..") {
        if (dir.size() > 1 && dir.back() == '\\') dir.pop_back();
        size_t cut = dir.find_last_of('\\');
        if (cut == std::string::npos) return true;   // nothing above a root
        dir.erase(cut + 1);
    } else {
        dir = join(dir, name) + "\\";
    }
    std::string changed = join(dir, file);
    if (changed.size() > FILE_PATH_LENGTH) return false;
    *path = std::move(changed);
    return true;
}

bool switch_drive(const DriveTable& drives, int k, std::string* dir_pattern, std::string* path) {
    std::vector<char> others = other_drives(drives, path_drive(drives, *dir_pattern));
    if (k < 0 || size_t(k) >= others.size()) return false;
    const std::string root = std::string(1, others[size_t(k)]) + ":\\";
    *dir_pattern = root + last_name(*dir_pattern);
    *path = root + last_name(*path);
    return true;
}

const char* take_typed_pattern(const DriveTable& drives, const std::string& typed,
                               std::string* path, std::string* dir_pattern) {
    const std::string place = typed_directory(typed, dos_directory_of(*path));
    std::string directory;
    DosError err = DosError::NONE;
    if (!drive_mapped(drives, path_drive(drives, place)))
        directory = unmapped_directory(place);
    else if (!dos_full_path(drives, place, &directory, &err))
        return path_refusal(drives, place, err);
    const std::string name = typed.substr(dos_directory_of(typed).size());
    std::string new_path = join(directory, name);
    if (new_path.size() > FILE_PATH_LENGTH) return MSG_PATH_TOO_LONG;
    *path = std::move(new_path);
    *dir_pattern = join(directory, "*.*");
    return nullptr;
}

const char* take_typed_answer(const DriveTable& drives, const std::string& typed,
                              const std::string& path, std::string* answer) {
    std::string directory;
    DosError err = DosError::NONE;
    if (!drive_mapped(drives, path_drive(drives, typed_directory(typed, dos_directory_of(path)))))
        return MSG_DISK_NOT_READY;
    if (!full_directory(drives, typed, path, &directory, &err)) {
        if (err == DosError::NAME_TOO_LONG) return MSG_PATH_TOO_LONG;
        *answer = typed;
        return nullptr;
    }
    std::string full = join(directory, typed.substr(dos_directory_of(typed).size()));
    if (full.size() > FILE_PATH_LENGTH) return MSG_PATH_TOO_LONG;
    *answer = std::move(full);
    return nullptr;
}
