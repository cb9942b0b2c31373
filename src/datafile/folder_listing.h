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
#include <string>

// Opens a scope: lookups hold each folder's listing until the outermost scope
// ends. Scopes nest.
class FolderListingScope {
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope&) = delete;
    FolderListingScope& operator=(const FolderListingScope&) = delete;
};

enum class ListingResult { FOUND, ABSENT, UNREADABLE };

// The entry of folder equal to name ignoring ASCII case, the first such entry in
// byte order when several are. From the held listing while a scope is open (the
// folder is read on the first ask), else from a fresh read. UNREADABLE leaves
// errno as the failed read set it.
ListingResult folder_listing_find(const std::string& folder, const std::string& name,
                                  std::string* found);

// Records that name now exists in folder (no effect without an open scope or
// when the folder's listing is not held).
void folder_listing_add(const std::string& folder, const std::string& name);

// Records that name no longer exists in folder (the same conditions).
void folder_listing_remove(const std::string& folder, const std::string& name);

// How many times a folder was read since the last reset (for tests), and the
// reset of the whole module.
int folder_listing_reads();
void folder_listing_reset();
