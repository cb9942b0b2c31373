// Listings of host folders held for one flash operation.
#include "datafile/folder_listing.h"

#include <dirent.h>

#include <cctype>
#include <cerrno>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

// A folder's entries by their lower-case form, every spelling of each; a lookup
// takes the first in byte order, so that the choice does not depend on the
// host's order, and removing one spelling leaves the others.
using Listing = std::unordered_map<std::string, std::set<std::string>>;

struct ListingState {
    int depth = 0;
    std::unordered_map<std::string, Listing> held;   // by host folder path
    int reads = 0;
};

// Global with the drive table: every DOS path resolves through these listings
// while a scope holds them, from calls that carry no context.
ListingState g_state;

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void insert_entry(Listing& listing, const std::string& name) { listing[lower(name)].insert(name); }

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

bool read_listing(const std::string& folder, Listing* out) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return false;
    ++g_state.reads;
    Listing listing;
    errno = 0;
    while (const dirent* e = readdir(dir.get())) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        insert_entry(listing, name);
    }
    if (errno != 0) return false;
    *out = std::move(listing);
    return true;
}

ListingResult look_up(const Listing& listing, const std::string& name, std::string* found) {
    auto it = listing.find(lower(name));
    if (it == listing.end()) return ListingResult::ABSENT;
    *found = *it->second.begin();
    return ListingResult::FOUND;
}

}  // namespace

FolderListingScope::FolderListingScope() { ++g_state.depth; }

FolderListingScope::~FolderListingScope() {
    if (g_state.depth > 0 && --g_state.depth == 0) g_state.held.clear();
}

ListingResult folder_listing_find(const std::string& folder, const std::string& name,
                                  std::string* found) {
    if (g_state.depth > 0) {
        auto it = g_state.held.find(folder);
        if (it == g_state.held.end()) {
            Listing listing;
            if (!read_listing(folder, &listing)) return ListingResult::UNREADABLE;
            it = g_state.held.emplace(folder, std::move(listing)).first;
        }
        return look_up(it->second, name, found);
    }
    Listing listing;
    if (!read_listing(folder, &listing)) return ListingResult::UNREADABLE;
    return look_up(listing, name, found);
}

void folder_listing_add(const std::string& folder, const std::string& name) {
    auto it = g_state.held.find(folder);
    if (it != g_state.held.end()) insert_entry(it->second, name);
}

void folder_listing_remove(const std::string& folder, const std::string& name) {
    auto it = g_state.held.find(folder);
    if (it == g_state.held.end()) return;
    auto entry = it->second.find(lower(name));
    if (entry == it->second.end()) return;
    entry->second.erase(name);
    if (entry->second.empty()) it->second.erase(entry);
}

int folder_listing_reads() { return g_state.reads; }

void folder_listing_reset() { g_state = ListingState{}; }
