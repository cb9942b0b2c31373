// Listings of host folders held for one flash operation.
#include "datafile/folder_listing.h"

#include <dirent.h>

#include <cctype>
#include <cerrno>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

// The cast keeps bytes above 127 from reaching tolower as negative values; the lowered name is the
// key of every listing.
std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Spellings that differ only in case share one key, and each one is kept in that key's set.
void insert_entry(FolderEntries& listing, const std::string& name) { listing[lower(name)].insert(name); }

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

bool read_listing(FolderListings& listings, const std::string& folder, FolderEntries* out) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return false;
    // Counted once the folder opens, even when the read later fails.
    ++listings.reads;
    FolderEntries listing;
    // errno is cleared first because readdir returns null both at the end and on an error; only a
    // changed errno tells them apart.
    errno = 0;
    while (const dirent* e = readdir(dir.get())) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        insert_entry(listing, name);
    }
    // On a read error *out is left untouched and the partial listing is dropped.
    if (errno != 0) return false;
    *out = std::move(listing);
    return true;
}

ListingResult look_up(const FolderEntries& listing, const std::string& name, std::string* found) {
    auto it = listing.find(lower(name));
    if (it == listing.end()) return ListingResult::ABSENT;
    *found = *it->second.begin();
    return ListingResult::FOUND;
}

}  // namespace

FolderListingScope::FolderListingScope(FolderListings& listings) : listings_(listings) {
    ++listings_.depth;
}

FolderListingScope::~FolderListingScope() {
    // The depth check keeps the count from going below zero; only the end of the outermost scope
    // drops every held listing.
    if (listings_.depth > 0 && --listings_.depth == 0) listings_.held.clear();
}

ListingResult folder_listing_find(FolderListings& listings, const std::string& folder,
                                  const std::string& name, std::string* found) {
    // Inside a scope the first lookup of a folder reads and keeps it. An unreadable folder is not
    // kept, so the next lookup tries it again.
    if (listings.depth > 0) {
        auto it = listings.held.find(folder);
        if (it == listings.held.end()) {
            FolderEntries listing;
            if (!read_listing(listings, folder, &listing)) return ListingResult::UNREADABLE;
            it = listings.held.emplace(folder, std::move(listing)).first;
        }
        return look_up(it->second, name, found);
    }
    FolderEntries listing;
    if (!read_listing(listings, folder, &listing)) return ListingResult::UNREADABLE;
    return look_up(listing, name, found);
}

void folder_listing_add(FolderListings& listings, const std::string& folder,
                        const std::string& name) {
    // Only a held listing changes; a folder not yet read will show the name when it is read from
    // the host.
    auto it = listings.held.find(folder);
    if (it != listings.held.end()) insert_entry(it->second, name);
}

void folder_listing_remove(FolderListings& listings, const std::string& folder,
                           const std::string& name) {
    auto it = listings.held.find(folder);
    if (it == listings.held.end()) return;
    auto entry = it->second.find(lower(name));
    if (entry == it->second.end()) return;
    // Only this exact spelling is removed; the key goes with its last spelling, so a lookup then
    // answers ABSENT.
    entry->second.erase(name);
    if (entry->second.empty()) it->second.erase(entry);
}
