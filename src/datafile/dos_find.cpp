// Find first / find next over one host folder with DOS wildcards. The search
// takes every matching entry when it starts (sorted, so listings do not depend on
// the host's directory order) and hands them out one by one.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <vector>

#include "datafile/dos_files.h"
#include "datafile/dos_path.h"

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// Names the file dialogs could not show and a user could not type back: a '\',
// bytes outside printable ASCII, or a '*' or '?' (a path with one is a pattern,
// so choosing the name would only list again).
bool listable(const std::string& name) {
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7E || c == '\\' || c == '*' || c == '?') return false;
    return true;
}

// True for each '?' of a run that reaches the end of the pattern or its last dot:
// such a '?' may also match nothing.
std::vector<bool> optional_marks(const std::string& p) {
    std::vector<bool> mark(p.size(), false);
    size_t last_dot = p.find_last_of('.');
    for (size_t i = p.size(); i-- > 0;) {
        if (p[i] != '?') continue;
        size_t j = i;
        while (j < p.size() && p[j] == '?') ++j;
        mark[i] = j == p.size() || j == last_dot;
    }
    return mark;
}

bool glob(const std::string& p, const std::string& n) {
    std::vector<bool> opt = optional_marks(p);
    // match[i][j]: p[i..] matches n[j..]; filled from the back.
    const size_t P = p.size(), N = n.size();
    std::vector<char> next(N + 1, 0), cur(N + 1, 0);
    next[N] = 1;   // empty pattern matches only the empty rest
    for (size_t i = P; i-- > 0;) {
        for (size_t j = N + 1; j-- > 0;) {
            bool ok;
            char c = p[i];
            if (c == '*') {
                ok = next[j] || (j < N && cur[j + 1]);
            } else if (c == '?') {
                ok = (j < N && next[j + 1]) || (opt[i] && next[j]);
            } else {
                ok = j < N &&
                     std::tolower(static_cast<unsigned char>(c)) ==
                         std::tolower(static_cast<unsigned char>(n[j])) &&
                     next[j + 1];
            }
            cur[j] = ok;
        }
        std::swap(cur, next);
    }
    return next[0];
}

}  // namespace

bool dos_wildcard_match(const std::string& pattern, const std::string& name) {
    if (pattern == "*" || pattern == "*.*") return true;
    if (pattern == "." || pattern == "..") return pattern == name;
    if (!pattern.empty() && pattern.back() == '.') {
        // "NAME." asks for names without an extension.
        if (name.find('.') != std::string::npos) return false;
        return glob(pattern.substr(0, pattern.size() - 1), name);
    }
    return glob(pattern, name);
}

bool dos_find_first(const DriveTable& drives, const std::string& pattern, uint8_t attributes,
                    DosFind* find, DosFindEntry* out, DosError* err) {
    *find = DosFind{};
    std::string dir = dos_directory_of(pattern);
    std::string name = pattern.substr(dir.size());
    DosLocation parsed;
    HostLocation loc;
    if (!dos_parse_path(drives, dir + ".", &parsed, err) || !dos_locate(drives, parsed, &loc, err))
        return false;
    if (!loc.exists || !loc.is_directory) {
        dos_set_error(err, DosError::PATH_NOT_FOUND);
        return false;
    }
    if (name.empty()) {
        dos_set_error(err, DosError::FILE_NOT_FOUND);
        return false;
    }
    if (loc.in_memory) {
        dos_set_error(err, DosError::ACCESS_DENIED);
        return false;
    }
    std::unique_ptr<DIR, DirCloser> d(opendir(loc.host.c_str()));
    if (!d) {
        dos_set_error(err, errno == EACCES ? DosError::ACCESS_DENIED : DosError::IO_ERROR);
        return false;
    }
    const bool want_dirs = attributes & DOS_ATTR_DIRECTORY;
    const bool want_hidden = attributes & DOS_ATTR_HIDDEN;
    std::vector<DosFindEntry> found;
    while (const dirent* e = readdir(d.get())) {
        std::string entry = e->d_name;
        if (entry == "." || entry == ".." || !listable(entry)) continue;
        if (!dos_wildcard_match(name, entry)) continue;
        struct stat st{};
        std::string host = loc.host == "/" ? "/" + entry : loc.host + "/" + entry;
        if (stat(host.c_str(), &st) != 0) continue;   // a dangling link lists nothing
        uint8_t attr;
        if (S_ISDIR(st.st_mode)) {
            if (!want_dirs) continue;
            attr = DOS_ATTR_DIRECTORY;
        } else if (S_ISREG(st.st_mode)) {
            attr = DOS_ATTR_ARCHIVE;
        } else {
            continue;
        }
        if (entry[0] == '.') {
            if (!want_hidden) continue;
            attr |= DOS_ATTR_HIDDEN;
        }
        if (!(st.st_mode & S_IWUSR)) attr |= DOS_ATTR_READ_ONLY;
        found.push_back({entry, attr, S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0});
    }
    std::sort(found.begin(), found.end(),
              [](const DosFindEntry& a, const DosFindEntry& b) { return a.name < b.name; });
    // "." and ".." head a directory's listing except at the root of a drive.
    if (want_dirs && !parsed.names.empty()) {
        for (const char* dot : {"..", "."})
            if (dos_wildcard_match(name, dot))
                found.insert(found.begin(), DosFindEntry{dot, DOS_ATTR_DIRECTORY, 0});
    }
    if (found.empty()) {
        dos_set_error(err, DosError::FILE_NOT_FOUND);
        return false;
    }
    find->entries = std::move(found);
    dos_set_error(err, DosError::NONE);
    return dos_find_next(find, out);
}

bool dos_find_next(DosFind* find, DosFindEntry* out) {
    if (find->next >= find->entries.size()) return false;
    *out = find->entries[find->next++];
    return true;
}
