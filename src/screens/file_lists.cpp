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
const char* path_refusal(const std::string& typed, DosError err) {
    if (err == DosError::NAME_TOO_LONG) return MSG_PATH_TOO_LONG;
    if (!drive_mapped(path_drive(typed))) return MSG_DISK_NOT_READY;
    return MSG_PATH_INVALID;
}

// The directory of a typed path in full DOS form ("C:\DATA"); false with the
// drive layer's error.
bool full_directory(const std::string& typed, std::string* out, DosError* err) {
    std::string dir = dos_directory_of(typed);
    return dos_full_path(dir.empty() ? std::string(".") : dir, out, err);
}

// A search that failed because the folder could not be read (rather than
// because nothing matched or the folder is not there).
bool unreadable(DosError err) { return err == DosError::ACCESS_DENIED || err == DosError::IO_ERROR; }

}  // namespace

char path_drive(const std::string& path) {
    if (has_drive_prefix(path)) return upper(path[0]);
    if (!path.empty() && path[0] == '/') return 'C';
    return dos_get_current_drive();
}

void dialog_start_paths(const std::string& name, std::string* path, std::string* dir_pattern) {
    std::string current = dos_get_current_dir();
    if (current.size() + 1 + name.size() > FILE_PATH_LENGTH)
        current = std::string(1, dos_get_current_drive()) + ":\\";   // too deep to hold: its root
    *dir_pattern = join(current, "*.*");
    *path = join(current, name);
}

const char* list_directory(const std::string& path, const std::string& dir_pattern,
                           DialogLists* lists) {
    *lists = DialogLists{};
    if (!dos_drive_ready(path_drive(path))) return MSG_DISK_NOT_READY;

    DosFind find;
    DosFindEntry entry;
    DosError err = DosError::NONE;
    int lines = 0;
    if (dos_find_first(path, DOS_ATTR_SYSTEM, &find, &entry, &err)) {
        do append_line(&lists->files, entry.name);
        while (++lines < LIST_LINES_MAX && dos_find_next(&find, &entry));
    } else if (unreadable(err)) {
        *lists = DialogLists{};
        return MSG_DIRECTORY_DENIED;
    }

    lines = 0;
    if (dos_find_first(dir_pattern, DOS_ATTR_DIRECTORY, &find, &entry, &err)) {
        do {
            if (!(entry.attributes & DOS_ATTR_DIRECTORY)) continue;
            append_line(&lists->directories, "[" + entry.name + "]");
            ++lists->directory_count;
        } while (++lines < LIST_LINES_MAX - 26 && dos_find_next(&find, &entry));
    } else if (unreadable(err)) {
        *lists = DialogLists{};
        return MSG_DIRECTORY_DENIED;
    }
    return nullptr;
}

std::vector<char> other_drives(char own) {
    own = upper(own);
    const bool one_diskette = machine_diskette_drives() <= 1;
    std::vector<char> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (letter == own || !drive_mapped(letter)) continue;
        if (letter == 'B' && one_diskette) continue;
        drives.push_back(letter);
    }
    return drives;
}

void append_drives(char letter, DialogLists* lists) {
    for (char drive : other_drives(letter)) append_line(&lists->directories, std::string("[-") + drive + "-]");
    dos_set_current_drive(letter);
}

std::string entry_name(const std::string& pattern, int n, EntryKind kind) {
    const uint8_t attributes = kind == EntryKind::FILES ? DOS_ATTR_SYSTEM : DOS_ATTR_DIRECTORY;
    DosFind find;
    DosFindEntry entry;
    DosError err = DosError::NONE;
    if (n < 0 || !dos_find_first(pattern, attributes, &find, &entry, &err)) return {};
    int index = 0;
    do {
        if (kind == EntryKind::DIRECTORIES && !(entry.attributes & DOS_ATTR_DIRECTORY)) continue;
        if (index++ == n) return entry.name;
    } while (dos_find_next(&find, &entry));
    return {};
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

bool switch_drive(int k, std::string* dir_pattern, std::string* path) {
    std::vector<char> drives = other_drives(path_drive(*dir_pattern));
    if (k < 0 || size_t(k) >= drives.size()) return false;
    const std::string root = std::string(1, drives[size_t(k)]) + ":\\";
    *dir_pattern = root + last_name(*dir_pattern);
    *path = root + last_name(*path);
    return true;
}

const char* take_typed_pattern(const std::string& typed, std::string* path,
                               std::string* dir_pattern) {
    std::string directory;
    DosError err = DosError::NONE;
    if (!full_directory(typed, &directory, &err)) return path_refusal(typed, err);
    const std::string name = typed.substr(dos_directory_of(typed).size());
    std::string new_path = join(directory, name);
    if (new_path.size() > FILE_PATH_LENGTH) return MSG_PATH_TOO_LONG;
    *path = std::move(new_path);
    *dir_pattern = join(directory, "*.*");
    return nullptr;
}

const char* take_typed_answer(const std::string& typed, std::string* answer) {
    std::string directory;
    DosError err = DosError::NONE;
    if (!drive_mapped(path_drive(typed))) return MSG_DISK_NOT_READY;
    if (!full_directory(typed, &directory, &err)) {
        if (err == DosError::NAME_TOO_LONG) return MSG_PATH_TOO_LONG;
        *answer = typed;
        return nullptr;
    }
    std::string full = join(directory, typed.substr(dos_directory_of(typed).size()));
    if (full.size() > FILE_PATH_LENGTH) return MSG_PATH_TOO_LONG;
    *answer = std::move(full);
    return nullptr;
}
