// The in-memory folder: adding files and the case-insensitive lookup of one name.
#include "datafile/memory_folder.h"

#include "datafile/dos_path.h"

namespace {

// The name that follows prefix in key, and whether more names follow it (a
// folder); false when key does not lie below prefix.
bool name_after(const std::string& key, const std::string& prefix, std::string* name,
                bool* is_folder) {
    if (key.compare(0, prefix.size(), prefix) != 0) return false;
    size_t slash = key.find('/', prefix.size());
    *is_folder = slash != std::string::npos;
    *name = key.substr(prefix.size(), *is_folder ? slash - prefix.size() : std::string::npos);
    return true;
}

}  // namespace

bool memory_folder_put(MemoryFolder& folder, const std::string& path, std::vector<uint8_t> bytes) {
    if (path.empty() || path.front() == '/' || path.back() == '/' ||
        path.find("//") != std::string::npos)
        return false;
    // No folder on the way may be a file, and the file may not be a folder.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (folder.files.count(path.substr(0, slash))) return false;
    auto below = folder.files.lower_bound(path + "/");
    if (below != folder.files.end() && below->first.compare(0, path.size() + 1, path + "/") == 0)
        return false;
    folder.files[path] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    return true;
}

MemoryEntry memory_folder_find(const MemoryFolder& folder, const std::string& prefix,
                               const std::string& name, std::string* found, MemoryBytes* bytes) {
    MemoryEntry kind = MemoryEntry::ABSENT;
    std::string best;
    MemoryBytes best_bytes;
    for (auto it = folder.files.lower_bound(prefix); it != folder.files.end(); ++it) {
        std::string entry;
        bool is_folder = false;
        if (!name_after(it->first, prefix, &entry, &is_folder)) break;
        if (!dos_name_equal(entry, name)) continue;
        // The exact spelling wins; among the others the first in byte order.
        bool better = kind == MemoryEntry::ABSENT || entry == name || (best != name && entry < best);
        if (!better) continue;
        kind = is_folder ? MemoryEntry::FOLDER : MemoryEntry::FILE;
        best = entry;
        best_bytes = is_folder ? nullptr : it->second;
    }
    if (kind != MemoryEntry::ABSENT) {
        *found = best;
        if (bytes) *bytes = best_bytes;
    }
    return kind;
}
