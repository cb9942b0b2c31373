#pragma once
// A folder held in memory: named files that a drive letter can stand for instead
// of a host folder (drives_map_memory in drive_table.h). Only tests and fuzz
// targets map one: they fill it with the files a run needs and let the readers
// find them through DOS paths without touching the host's disk. Its files can be
// opened for reading; nothing can be created or written on such a drive.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The bytes of one file. An open DosFile shares them, so replacing or removing a
// file never pulls the bytes from under a reader.
using MemoryBytes = std::shared_ptr<const std::vector<uint8_t>>;

// Files by their path below the folder, names joined by '/' ("SUB/TEST.BIO").
// A folder exists while some file lies in it. Names are kept as given; a lookup
// ignores ASCII case as the host-folder walk does.
struct MemoryFolder {
    std::map<std::string, MemoryBytes> files;
};

// Adds a file, or replaces the bytes of the file of exactly that path. False
// (nothing changed) for an empty name on the way, or when a name on the way is
// already a file or the file's own name is already a folder.
bool memory_folder_put(MemoryFolder& folder, const std::string& path, std::vector<uint8_t> bytes);

// What a name inside one folder of a MemoryFolder is.
enum class MemoryEntry { ABSENT, FILE, FOLDER };

// The entry named name (ignoring ASCII case) inside the folder whose path is
// prefix ("" for the top, else "SUB/" with the trailing '/'): the exact spelling
// when it exists, else the first such spelling in byte order. *found gets the
// stored spelling; *bytes (when given) a file's bytes.
MemoryEntry memory_folder_find(const MemoryFolder& folder, const std::string& prefix,
                               const std::string& name, std::string* found,
                               MemoryBytes* bytes = nullptr);
