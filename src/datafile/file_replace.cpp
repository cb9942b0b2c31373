// Replacing a set of files as one, and host file identities.
#include "datafile/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "datafile/dos_path.h"
#include "datafile/folder_listing.h"

namespace {

std::string join(const std::string& folder, const std::string& name) {
    return (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
}

// The held listings follow each name made or removed (when there are any).
void listing_add(FolderListings* listings, const std::string& folder, const std::string& name) {
    if (listings) folder_listing_add(*listings, folder, name);
}
void listing_remove(FolderListings* listings, const std::string& folder, const std::string& name) {
    if (listings) folder_listing_remove(*listings, folder, name);
}

int host_rename(RenameFunction rename, const std::string& folder, const std::string& from,
                const std::string& to) {
    const std::string a = join(folder, from), b = join(folder, to);
    return rename ? rename(a.c_str(), b.c_str()) : ::rename(a.c_str(), b.c_str());
}

// Creates a new empty file under a hidden name of its own in folder ("." first,
// so that the file lists do not show it while it exists) and returns its
// descriptor; the name goes to *name. The set numbers the names it tries.
int create_hidden(FileReplacement& set, const std::string& folder, const char* kind,
                  std::string* name, DosError* err) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char buf[64];
        std::snprintf(buf, sizeof buf, ".romwright-%ld-%u.%s", long(getpid()), set.next_hidden++,
                      kind);
        int fd;
        do {
            fd = open(join(folder, buf).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            *name = buf;
            listing_add(set.listings, folder, *name);
            return fd;
        }
        if (errno != EEXIST) {
            dos_set_error(err, dos_open_error(errno));
            return -1;
        }
    }
    dos_set_error(err, DosError::IO_ERROR);
    return -1;
}

void remove_file(FolderListings* listings, const std::string& folder, std::string* name) {
    if (name->empty()) return;
    unlink(join(folder, *name).c_str());
    listing_remove(listings, folder, *name);
    name->clear();
}

// Moves f's old file from aside back under its own name.
void put_back(const FileReplacement& set, ReplacedFile& f) {
    if (!f.moved_aside) return;
    if (host_rename(set.rename, f.folder, f.aside, f.name) == 0) {
        listing_remove(set.listings, f.folder, f.aside);
        listing_add(set.listings, f.folder, f.name);
        f.aside.clear();
        f.moved_aside = false;
    }
}

// Undoes a commit that failed part way: newest step first.
void roll_back(FileReplacement& set) {
    for (auto it = set.files.rbegin(); it != set.files.rend(); ++it) {
        ReplacedFile& f = *it;
        if (f.in_place && !f.moved_aside) {
            unlink(join(f.folder, f.name).c_str());
            listing_remove(set.listings, f.folder, f.name);
        }
        f.in_place = false;
        remove_file(set.listings, f.folder, &f.temp);
        put_back(set, f);   // over the new file, where one is in place
        if (!f.moved_aside) remove_file(set.listings, f.folder, &f.aside);   // an unused placeholder
    }
}

// Flushes a folder's entries (the renames) to the disk. Best effort: some file
// systems cannot sync a folder, and the files themselves are already on the disk.
void sync_folder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

std::vector<HostFileId> host_folder_file_ids(const std::string& folder) {
    std::vector<HostFileId> ids;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return ids;
    while (const dirent* e = readdir(dir.get())) {
        struct stat st{};
        if (fstatat(dirfd(dir.get()), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            ids.push_back(HostFileId{uint64_t(st.st_dev), uint64_t(st.st_ino)});
    }
    return ids;
}

bool replace_locate(const DriveTable& drives, const std::string& dos_path, ReplacedFile* out,
                    DosError* err) {
    HostLocation loc;
    if (!dos_resolve(drives, dos_path, &loc, err)) return false;
    if (loc.names.empty() || loc.is_directory || loc.in_memory) {
        dos_set_error(err, DosError::ACCESS_DENIED);
        return false;
    }
    ReplacedFile f;
    f.folder = loc.folder;
    f.name = loc.names.back();
    f.existed = loc.exists;
    struct stat st{};
    if (loc.exists && lstat(loc.host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!realpath(loc.host.c_str(), real)) {
            dos_set_error(err, DosError::PATH_NOT_FOUND);
            return false;
        }
        const std::string r = real;
        const size_t slash = r.rfind('/');
        f.folder = slash == 0 ? "/" : r.substr(0, slash);
        f.name = r.substr(slash + 1);
    }
    if (f.existed) {
        if (stat(join(f.folder, f.name).c_str(), &st) != 0) {
            dos_set_error(err, dos_open_error(errno));
            return false;
        }
        f.id = HostFileId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
        f.mode = uint32_t(st.st_mode & 07777);
        f.owner = uint32_t(st.st_uid);
        f.group = uint32_t(st.st_gid);
        f.usable = S_ISREG(st.st_mode) && access(join(f.folder, f.name).c_str(), W_OK) == 0;
    }
    *out = std::move(f);
    dos_set_error(err, DosError::NONE);
    return true;
}

DosFile replace_create_temp(FileReplacement& set, size_t i, DosError* err) {
    ReplacedFile& f = set.files[i];
    int fd = create_hidden(set, f.folder, "new", &f.temp, err);
    if (fd < 0) return DosFile();
    if (f.existed) {
        // The new file takes the old one's rights and, where this process may
        // give it away, its owner; a file that cannot keep them still replaces it.
        fchmod(fd, mode_t(f.mode));
        if (geteuid() == 0) (void)fchown(fd, uid_t(f.owner), gid_t(f.group));
    }
    dos_set_error(err, DosError::NONE);
    return DosFile(fd);
}

void replace_start_flush(const DosFile& file) {
    if (file.fd >= 0) sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool replace_finish_temp(DosFile& file, DosError* err) {
    int rc;
    do {
        rc = fsync(file.fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        dos_set_error(err, dos_write_error(errno));
        DosError ignored;
        dos_close(file, &ignored);
        return false;
    }
    return dos_close(file, err);
}

bool replace_commit(FileReplacement& set, DosError* err) {
    auto fail = [&](int e) {
        dos_set_error(err, dos_open_error(e));
        roll_back(set);
        return false;
    };
    // The old files aside: each onto a placeholder of its own, so that no other
    // file is ever replaced by the move.
    for (ReplacedFile& f : set.files) {
        if (!f.existed) continue;
        int fd = create_hidden(set, f.folder, "old", &f.aside, err);
        if (fd < 0) return fail(errno);
        close(fd);
        if (host_rename(set.rename, f.folder, f.name, f.aside) != 0) return fail(errno);
        listing_remove(set.listings, f.folder, f.name);
        f.moved_aside = true;
    }
    for (ReplacedFile& f : set.files) {
        if (host_rename(set.rename, f.folder, f.temp, f.name) != 0) return fail(errno);
        listing_remove(set.listings, f.folder, f.temp);
        listing_add(set.listings, f.folder, f.name);
        f.temp.clear();
        f.in_place = true;
    }
    std::set<std::string> folders;
    for (const ReplacedFile& f : set.files) folders.insert(f.folder);
    for (const std::string& folder : folders) sync_folder(folder);
    for (ReplacedFile& f : set.files) {
        remove_file(set.listings, f.folder, &f.aside);
        f.moved_aside = false;
    }
    dos_set_error(err, DosError::NONE);
    return true;
}

void replace_abandon(FileReplacement& set) {
    for (ReplacedFile& f : set.files) remove_file(set.listings, f.folder, &f.temp);
}

