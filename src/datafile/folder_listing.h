#pragma once
// Listings of host folders held for the length of one flash operation.
//
// A name whose case differs from the host's spelling is found by reading its
// folder. A save creates one new name per chain member in the same folder, so
// without a held listing every member reads the whole folder again and the
// save grows with the square of the member count. While a scope is open, each
// folder is read once; the files the program creates in it are added to the
// held listing. Changes made by other programs during the operation are not
// seen by a held listing: exact names are still found by the host itself first,
// so only a case-differing name created meanwhile elsewhere can be missed. The
// program's own creations, renames and removals keep the held listing right.
//
// The listings belong to whoever resolves the paths (each drive table has its
// own, drive_table.h), so that two tables never see each other's listings.
#include <set>
#include <string>
#include <unordered_map>

// A folder's entries by their lower-case form, every spelling of each; a lookup
// takes the first in byte order, so that the choice does not depend on the
// host's order, and removing one spelling leaves the others.
using FolderEntries = std::unordered_map<std::string, std::set<std::string>>;

// The listings of one owner. They are a cache of the host's folders, not part of
// the owner's value: a copy starts with nothing held and no scope open, and an
// assignment keeps the target's own.
struct FolderListings {
    int depth = 0;                                         // scopes open
    std::unordered_map<std::string, FolderEntries> held;   // by host folder path
    int reads = 0;                                         // folders read so far (for tests)

    FolderListings() = default;
    FolderListings(const FolderListings&) {}
    FolderListings& operator=(const FolderListings&) { return *this; }
};

// Opens a scope on listings: lookups hold each folder's listing until the
// outermost scope on them ends. Scopes nest.
class FolderListingScope {
public:
    explicit FolderListingScope(FolderListings& listings);
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope&) = delete;
    FolderListingScope& operator=(const FolderListingScope&) = delete;

private:
    FolderListings& listings_;
};

enum class ListingResult { FOUND, ABSENT, UNREADABLE };

// The entry of folder equal to name ignoring ASCII case, the first such entry in
// byte order when several are. From the held listing while a scope is open (the
// folder is read on the first ask), else from a fresh read. UNREADABLE leaves
// errno as the failed read set it.
ListingResult folder_listing_find(FolderListings& listings, const std::string& folder,
                                  const std::string& name, std::string* found);

// Records that name now exists in folder (no effect without an open scope or
// when the folder's listing is not held).
void folder_listing_add(FolderListings& listings, const std::string& folder,
                        const std::string& name);

// Records that name no longer exists in folder (the same conditions).
void folder_listing_remove(FolderListings& listings, const std::string& folder,
                           const std::string& name);
