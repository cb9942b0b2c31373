// DOS-path file access: the DosFile owner, open/create/read/write/close, the
// directory part of a path, free space and the current drive and directories.
#include "datafile/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "datafile/dos_path.h"
#include "datafile/drive_table.h"
#include "datafile/folder_listing.h"

namespace {

// Indexed by the numeric value of DosError, so the order must follow the enum exactly, NONE first
// and BAD_NAME ninth.
constexpr const char* ERROR_NAMES[] = {
    "NONE",     "FILE_NOT_FOUND", "PATH_NOT_FOUND", "NOT_READY", "ACCESS_DENIED",
    "DISK_FULL", "IO_ERROR",      "NAME_TOO_LONG",  "BAD_NAME",
};

// Opens without blocking on a FIFO, then insists on a regular file: FLASH Data
// Files and override tables are plain files, never the host's devices, sockets
// or pipes.
DosFile open_regular(const std::string& host, int flags, DosError* err) {
    int fd;
    do {
        // O_NONBLOCK keeps an open of a FIFO from waiting for a writer, and O_NOCTTY keeps a
        // terminal from becoming the controlling one; an open interrupted by a signal is retried.
        fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        dos_set_error(err, dos_open_error(errno));
        return DosFile();
    }
    // The descriptor is owned before the type check, so each early return below closes it through
    // the destructor.
    DosFile file(fd);
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        dos_set_error(err, DosError::ACCESS_DENIED);
        return DosFile();
    }
    int fl = fcntl(fd, F_GETFL);
    // Blocking mode is restored for the later reads and writes; if F_GETFL fails the flag stays as
    // opened.
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    dos_set_error(err, DosError::NONE);
    return file;
}

// For 'C' and {"FW", "TEST.BIO"} this gives "C:\FW\TEST.BIO"; with no names it gives the root,
// "C:\".
std::string dos_form(char drive, const std::vector<std::string>& names) {
    std::string out(1, drive);
    out += ":\\";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += '\\';
        out += names[i];
    }
    return out;
}

}  // namespace

// Any errno not listed falls to IO_ERROR.
DosError dos_open_error(int e) {
    switch (e) {
    case ENOENT: return DosError::FILE_NOT_FOUND;
    case ENOTDIR: return DosError::PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return DosError::ACCESS_DENIED;
    case ENAMETOOLONG: return DosError::NAME_TOO_LONG;
    case ENOSPC:
    case EDQUOT: return DosError::DISK_FULL;
    default: return DosError::IO_ERROR;
    }
}

DosError dos_write_error(int e) {
    // EFBIG is the host's file-size limit, reported as DISK_FULL like a full disk.
    return (e == ENOSPC || e == EFBIG || e == EDQUOT) ? DosError::DISK_FULL : DosError::IO_ERROR;
}

const char* dos_error_name(DosError err) {
    auto i = static_cast<size_t>(err);
    // A value outside the table gives "?" instead of reading past it.
    return i < std::size(ERROR_NAMES) ? ERROR_NAMES[i] : "?";
}

// The source is left with fd -1 and no bytes, so its destructor closes nothing twice.
DosFile::DosFile(DosFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      write_failed(std::exchange(other.write_failed, false)),
      memory(std::move(other.memory)),
      position(std::exchange(other.position, 0)) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
    if (this != &other) {
        // The descriptor this object held is closed before it takes the other's; a move onto
        // itself changes nothing.
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
        write_failed = std::exchange(other.write_failed, false);
        memory = std::move(other.memory);
        position = std::exchange(other.position, 0);
    }
    return *this;
}

DosFile::~DosFile() {
    if (fd >= 0) ::close(fd);
}

DosFile dos_open_read(const DriveTable& drives, const std::string& path, DosError* err) {
    HostLocation loc;
    if (!dos_resolve(drives, path, &loc, err)) return DosFile();
    if (!loc.exists) {
        dos_set_error(err, DosError::FILE_NOT_FOUND);
        return DosFile();
    }
    // A path with no name after its drive, like a directory, names no file to read.
    if (loc.is_directory || loc.names.empty()) {
        dos_set_error(err, DosError::ACCESS_DENIED);
        return DosFile();
    }
    if (loc.in_memory) {
        dos_set_error(err, DosError::NONE);
        // The file starts reading at position 0 of the drive's bytes.
        return DosFile(std::move(loc.memory_bytes));
    }
    return open_regular(loc.host, O_RDONLY, err);
}

DosFile dos_create(const DriveTable& drives, const std::string& path, DosError* err) {
    HostLocation loc;
    if (!dos_resolve(drives, path, &loc, err)) return DosFile();
    if (loc.names.empty() || loc.is_directory || loc.in_memory) {
        dos_set_error(err, DosError::ACCESS_DENIED);
        return DosFile();
    }
    DosFile file = open_regular(loc.host, O_RDWR | O_CREAT | O_TRUNC, err);
    // Only a file that did not exist is added to the folder listing; an existing one found
    // case-insensitively is already there under its own name.
    if (file && !loc.exists) folder_listing_add(drives.listings, loc.folder, loc.names.back());
    return file;
}

size_t dos_read(DosFile& file, void* buf, size_t n, DosError* err) {
    dos_set_error(err, DosError::NONE);
    if (file.memory) {
        const std::vector<uint8_t>& bytes = *file.memory;
        // Reads stop at the end of the bytes: with 10 bytes, position 8 and n = 5, take is 2 and
        // position becomes 10; a position at or past the end gives 0.
        size_t take = file.position < bytes.size() ? std::min(n, bytes.size() - file.position) : 0;
        if (take) std::memcpy(buf, bytes.data() + file.position, take);
        file.position += take;
        return take;
    }
    if (file.fd < 0) {
        dos_set_error(err, DosError::IO_ERROR);
        return 0;
    }
    auto* p = static_cast<uint8_t*>(buf);
    size_t done = 0;
    // Loops because a host read may return fewer bytes than asked; a read error stops the loop and
    // the bytes read so far are still returned.
    while (done < n) {
        ssize_t got = ::read(file.fd, p + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            dos_set_error(err, DosError::IO_ERROR);
            break;
        }
        if (got == 0) break;
        done += size_t(got);
    }
    return done;
}

bool dos_write(DosFile& file, const void* buf, size_t n, DosError* err) {
    dos_set_error(err, DosError::NONE);
    if (file.memory) {   // an in-memory drive takes no writes
        dos_set_error(err, DosError::ACCESS_DENIED);
        file.write_failed = true;
        return false;
    }
    if (file.fd < 0) {
        dos_set_error(err, DosError::IO_ERROR);
        return false;
    }
    const auto* p = static_cast<const uint8_t*>(buf);
    size_t done = 0;
    // Partial writes are continued until all n bytes are out; a signal before anything is written
    // is retried.
    while (done < n) {
        ssize_t put = ::write(file.fd, p + done, n - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A write of nothing means the disk took nothing more: full.
            dos_set_error(err, put == 0 ? DosError::DISK_FULL : dos_write_error(errno));
            file.write_failed = true;
            return false;
        }
        done += size_t(put);
    }
    return true;
}

uint64_t dos_file_size(const DosFile& file) {
    if (file.memory) return file.memory->size();
    struct stat st{};
    // A closed file or a failed fstat gives 0, the same as an empty file.
    if (file.fd < 0 || fstat(file.fd, &st) != 0) return 0;
    return uint64_t(st.st_size);
}

bool dos_close(DosFile& file, DosError* err) {
    dos_set_error(err, DosError::NONE);
    // In-memory bytes are released and the position reset, so the file reads as closed afterwards;
    // a file already closed succeeds with NONE.
    file.memory.reset();
    file.position = 0;
    if (file.fd < 0) return true;
    int fd = std::exchange(file.fd, -1);
    // Linux releases the descriptor even when close reports an error: never retry.
    if (::close(fd) != 0 && errno != EINTR) {
        // Errors from close are mapped as write errors, since a delayed write failure can surface
        // there.
        dos_set_error(err, dos_write_error(errno));
        return false;
    }
    return true;
}

std::string dos_directory_of(const std::string& path) {
    size_t sep = path.find_last_of("\\/");
    // Both separators count; the bare "L:" form is taken only when neither appears and the first
    // character is a letter.
    if (sep != std::string::npos) return path.substr(0, sep + 1);
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return path.substr(0, 2);
    return {};
}

bool dos_full_path(const DriveTable& drives, const std::string& path, std::string* out,
                   DosError* err) {
    DosLocation loc;
    if (!dos_parse_path(drives, path, &loc, err)) return false;
    std::string full = dos_form(loc.drive, loc.names);
    // The length is tested on the built form, since a relative path taken from the current
    // directory can grow far past the typed one.
    if (full.size() > DOS_PATH_MAX) {
        dos_set_error(err, DosError::NAME_TOO_LONG);
        return false;
    }
    *out = std::move(full);
    dos_set_error(err, DosError::NONE);
    return true;
}

std::string dos_to_host(const DriveTable& drives, const std::string& path, DosError* err) {
    HostLocation loc;
    if (!dos_resolve(drives, path, &loc, err)) return {};
    if (loc.in_memory) {
        // An in-memory drive has bytes but no host file to name.
        dos_set_error(err, DosError::ACCESS_DENIED);
        return {};
    }
    dos_set_error(err, DosError::NONE);
    return loc.host;
}

bool dos_free_space(const DriveTable& drives, char drive, uint64_t* bytes, DosError* err) {
    if (!drive_mapped(drives, drive)) {
        dos_set_error(err, DosError::PATH_NOT_FOUND);
        return false;
    }
    if (drive_memory(drives, drive)) {
        *bytes = 0;
        dos_set_error(err, DosError::NONE);
        return true;
    }
    std::string folder = drive_folder(drives, drive);
    struct stat st{};
    struct statvfs vfs{};
    // The folder must exist as a directory before statvfs, so a missing diskette folder gives
    // NOT_READY instead of a host error.
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        statvfs(folder.c_str(), &vfs) != 0) {
        dos_set_error(err, DosError::NOT_READY);
        return false;
    }
    *bytes = uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
    dos_set_error(err, DosError::NONE);
    return true;
}

bool dos_drive_ready(const DriveTable& drives, char drive) {
    if (!drive_mapped(drives, drive)) return false;
    // The same readiness test as dos_free_space, without asking the host for space.
    if (drive_memory(drives, drive)) return true;
    std::string folder = drive_folder(drives, drive);
    struct stat st{};
    return !folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

char dos_get_current_drive(const DriveTable& drives) { return drives_current(drives); }

bool dos_set_current_drive(DriveTable& drives, char drive) { return drives_select(drives, drive); }

std::string dos_get_current_dir(const DriveTable& drives) {
    return dos_get_current_dir(drives, dos_get_current_drive(drives));
}

std::string dos_get_current_dir(const DriveTable& drives, char drive) {
    // Upper-casing lets 'c' and 'C' name the same drive; an unmapped drive gives an empty string.
    char up = char(std::toupper(static_cast<unsigned char>(drive)));
    if (!drive_mapped(drives, up)) return {};
    return dos_form(up, drive_current_names(drives, up));
}

bool dos_set_current_dir(DriveTable& drives, const std::string& path, DosError* err) {
    DosLocation parsed;
    HostLocation loc;
    if (!dos_parse_path(drives, path, &parsed, err) || !dos_locate(drives, parsed, &loc, err))
        return false;
    // A path that is missing or names a file is refused, and the drive's current directory is left
    // as it was.
    if (!loc.exists || !loc.is_directory) {
        dos_set_error(err, DosError::PATH_NOT_FOUND);
        return false;
    }
    // The names found by dos_locate, not the parsed ones, become the current directory.
    drive_set_current_names(drives, parsed.drive, std::move(loc.names));
    dos_set_error(err, DosError::NONE);
    return true;
}
