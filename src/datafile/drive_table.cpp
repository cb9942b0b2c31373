// The drive table: letters mapped to host folders and each drive's current
// directory. A: follows the emulated machine's diskette folder unless re-mapped.
#include "datafile/drive_table.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>

#include "bios/machine_events.h"
#include "datafile/dos_files.h"

namespace {

// Either case maps to 0..25; anything else gives -1, which each caller checks before indexing
// drives.
int drive_index(char letter) {
    int up = std::toupper(static_cast<unsigned char>(letter));
    return (up >= 'A' && up <= 'Z') ? up - 'A' : -1;
}

std::string host_cwd() {
    // getcwd with a null buffer allocates one of the needed size, freed by the unique_ptr; a
    // failure gives an empty string.
    std::unique_ptr<char, decltype(&std::free)> buf(getcwd(nullptr, 0), &std::free);
    return buf ? std::string(buf.get()) : std::string();
}

// Absolute, without empty or "." names and without a trailing '/'; ".." is left
// to the host, which knows where symbolic links lead.
std::string tidy_folder(const std::string& folder) {
    std::string full = folder;
    if (full.empty() || full[0] != '/') {
        std::string cwd = host_cwd();
        // With no working directory the folder cannot be made absolute; the empty answer makes
        // drives_map refuse it.
        if (cwd.empty()) return {};
        full = cwd + "/" + full;
    }
    std::string out;
    size_t pos = 0;
    while (pos < full.size()) {
        while (pos < full.size() && full[pos] == '/') ++pos;
        size_t end = full.find('/', pos);
        if (end == std::string::npos) end = full.size();
        std::string name = full.substr(pos, end - pos);
        pos = end;
        // With cwd "/home/u", "games/./roms//" gives "/home/u/games/roms"; ".." stays as a name.
        if (name.empty() || name == ".") continue;
        out += "/" + name;
    }
    // When every name is dropped, as for "//.", the folder is the root "/".
    return out.empty() ? "/" : out;
}

std::string real_folder(const std::string& folder) {
    // realpath resolves links and ".."; a folder that does not exist gives an empty string.
    std::unique_ptr<char, decltype(&std::free)> buf(realpath(folder.c_str(), nullptr), &std::free);
    return buf ? std::string(buf.get()) : std::string();
}

// The names of path below folder when path lies in it (both real host paths).
bool names_below(const std::string& folder, const std::string& path,
                 std::vector<std::string>* names) {
    std::string rest;
    if (folder == "/") {
        rest = path;
    } else if (path == folder) {
        rest.clear();
    } else if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
               path[folder.size()] == '/') {
        rest = path.substr(folder.size());
    } else {
        return false;
    }
    names->clear();
    size_t pos = 0;
    while (pos < rest.size()) {
        while (pos < rest.size() && rest[pos] == '/') ++pos;
        size_t end = rest.find('/', pos);
        if (end == std::string::npos) end = rest.size();
        // Folder "/home/u" and path "/home/u/games/roms" give {"games","roms"}; a path equal to
        // the folder gives no names.
        if (end > pos) names->push_back(rest.substr(pos, end - pos));
        pos = end;
    }
    return true;
}

}  // namespace

DriveTable drives_default() {
    DriveTable t;
    DriveEntry& c = t.drives['C' - 'A'];
    c.mapped = true;
    c.folder = std::string(1, '/');   // (a plain "/" trips a false GCC 12 -Wrestrict warning)
    DriveEntry& a = t.drives[0];
    a.mapped = true;
    // A: stores no folder; drive_folder asks the machine at each use.
    a.machine_diskette = true;
    return t;
}

void drives_reset(DriveTable& table) {
    // Replacing the whole table also drops its held listings and every drive's current directory.
    table = drives_default();
    drives_enter_host_cwd(table);
}

char drives_current(const DriveTable& table) { return table.current_drive; }

bool drives_select(DriveTable& table, char letter) {
    int i = drive_index(letter);
    if (i < 0 || !table.drives[i].mapped) return false;
    table.current_drive = char('A' + i);
    return true;
}

std::vector<std::string> drive_current_names(const DriveTable& table, char letter) {
    int i = drive_index(letter);
    // The mapped flag is not checked; an unmapped letter answers whatever names it holds.
    return i < 0 ? std::vector<std::string>{} : table.drives[i].current;
}

void drive_set_current_names(DriveTable& table, char letter, std::vector<std::string> names) {
    int i = drive_index(letter);
    if (i >= 0) table.drives[i].current = std::move(names);
}

bool drives_map(DriveTable& table, char letter, const std::string& folder) {
    int i = drive_index(letter);
    // The length is checked on the raw folder and again after tidying, since making it absolute
    // can lengthen it.
    if (i < 0 || folder.empty() || folder.size() > HOST_PATH_MAX) return false;
    std::string tidy = tidy_folder(folder);
    if (tidy.empty() || tidy.size() > HOST_PATH_MAX) return false;
    DriveEntry& d = table.drives[i];
    d.mapped = true;
    // Re-mapping A: to a host folder stops it following the machine's diskette.
    d.machine_diskette = false;
    d.folder = tidy;
    // With memory cleared, drive_memory answers null and dos_locate walks the host folder.
    d.memory.reset();
    d.current.clear();
    return true;
}

bool drives_map_memory(DriveTable& table, char letter, std::shared_ptr<const MemoryFolder> folder) {
    int i = drive_index(letter);
    if (i < 0 || !folder) return false;
    DriveEntry& d = table.drives[i];
    d.mapped = true;
    d.machine_diskette = false;
    // With folder empty and machine_diskette false, drive_folder answers empty, so
    // drives_enter_host_cwd skips this drive.
    d.folder.clear();
    d.memory = std::move(folder);
    d.current.clear();
    return true;
}

const MemoryFolder* drive_memory(const DriveTable& table, char letter) {
    int i = drive_index(letter);
    // An unmapped letter answers null even when a memory folder is still stored.
    return i < 0 || !table.drives[i].mapped ? nullptr : table.drives[i].memory.get();
}

bool drive_option_parse(const std::string& value, char* letter, std::string* folder) {
    // At least three characters, so the folder is never empty: "c:/x" gives 'C' and "/x".
    if (value.size() < 3 || value[1] != ':' || drive_index(value[0]) < 0) return false;
    *letter = char('A' + drive_index(value[0]));
    *folder = value.substr(2);
    return true;
}

bool drives_parse_option(DriveTable& table, const std::string& value) {
    char letter = 0;
    std::string folder;
    // drives_map can still refuse a parsed value; it returns before touching the entry, so the
    // table is left unchanged.
    return drive_option_parse(value, &letter, &folder) && drives_map(table, letter, folder);
}

void drives_enter_host_cwd(DriveTable& table) {
    std::string cwd = host_cwd();
    int best = -1;
    size_t best_length = 0;
    std::vector<std::string> best_names;
    for (int i = 0; i < 26; ++i) {
        if (!table.drives[i].mapped) continue;
        std::string folder = drive_folder(table, char('A' + i));
        if (folder.empty()) continue;
        // The cwd from getcwd has its links resolved, so each folder is resolved too before
        // comparing; a folder that cannot be resolved is skipped.
        std::string real = real_folder(folder);
        std::vector<std::string> names;
        if (real.empty() || cwd.empty() || !names_below(real, cwd, &names)) continue;
        // The strict '>' keeps the lower letter on equal lengths. With C: at "/" and D: at
        // "/home/u", cwd "/home/u/x" picks D: with names {"x"}.
        if (best < 0 || real.size() > best_length) {
            best = i;
            best_length = real.size();
            best_names = std::move(names);
        }
    }
    if (best < 0) {
        table.current_drive = 'C';
        table.drives['C' - 'A'].current.clear();
        return;
    }
    table.current_drive = char('A' + best);
    table.drives[best].current = std::move(best_names);
}

std::string drive_folder(const DriveTable& table, char letter) {
    int i = drive_index(letter);
    if (i < 0 || !table.drives[i].mapped) return {};
    const DriveEntry& d = table.drives[i];
    if (!d.machine_diskette) return d.folder;
    // An over-long or empty machine folder answers empty, which dos_locate reports as NOT_READY.
    std::string folder = machine_diskette_folder();
    if (folder.empty() || folder.size() > HOST_PATH_MAX) return {};
    return tidy_folder(folder);
}

bool drive_mapped(const DriveTable& table, char letter) {
    int i = drive_index(letter);
    return i >= 0 && table.drives[i].mapped;
}

bool drive_removable(char letter) {
    int i = drive_index(letter);
    return i == 0 || i == 1;
}
