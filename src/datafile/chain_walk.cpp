// The guarded step from one chain member to the next.
#include "datafile/chain_walk.h"

#include <cctype>

#include "datafile/chain_names.h"
#include "datafile/dos_files.h"
#include "datafile/flash_file_format.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ChainWalk chain_walk_start(const std::string& path, const AreaRecord& area) {
    ChainWalk walk;
    walk.directory = dos_directory_of(path);
    walk.seen.insert(lower(path.substr(walk.directory.size())));
    walk.limit = chain_file_count(area.size);
    return walk;
}

bool chain_walk_next(ChainWalk* walk, const FlashFileHeader& h, std::string* next_path) {
    if (h.next_file_name[0] == 0) {
        // No name at all names no file: the directory alone, which no open finds,
        // so the member counts as missing (the missing-file message, not a damaged
        // chain).
        *next_path = walk->directory;
        return true;
    }
    std::string name;
    if (!header_next_name(h, &name)) return false;
    if (!walk->seen.insert(lower(name)).second) return false;
    if (walk->files >= walk->limit) return false;
    ++walk->files;
    *next_path = walk->directory + name;
    return true;
}
