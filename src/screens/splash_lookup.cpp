// Finding and reading the splash picture.
#include "screens/splash_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "datafile/dos_path.h"

namespace {

// stat follows symbolic links, so a link to a regular file counts; a failed stat counts as not
// regular.
bool is_regular(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An empty folder gives the bare name, taken relative to the current folder, and a trailing slash
// is not doubled: "data/" and "x" give "data/x".
std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The picture in one folder: the exact name, else the first other spelling.
std::string find_in(const std::string& folder) {
    std::string exact = join(folder, SPLASH_FILE_NAME);
    if (is_regular(exact)) {
        return exact;
    }
    // An empty folder is read as "."; an unreadable folder gives an empty answer, the same as no
    // picture there.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::string found;
    while (dirent* entry = readdir(dir)) {
        // Entries come in the directory's own order, so the first spelling the directory lists
        // wins; a match that is not a regular file is skipped and the search goes on.
        if (dos_name_equal(entry->d_name, SPLASH_FILE_NAME)) {
            std::string path = join(folder, entry->d_name);
            if (is_regular(path)) {
                found = path;
                break;
            }
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

// For "/usr/bin/romwright" the folder is "/usr/bin", giving "/usr/bin/../share/romwright" and then
// "/usr/bin/share/romwright".
std::vector<std::string> splash_data_folders_of(const std::string& program) {
    size_t slash = program.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    std::string folder = program.substr(0, slash);
    return {folder + "/" + SPLASH_DATA_FROM_PROGRAM, folder + "/share/romwright"};
}

std::vector<std::string> splash_data_folders() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return {};
    }
    return splash_data_folders_of(std::string(buffer, static_cast<size_t>(n)));
}

std::string splash_find_picture(const std::string& current,
                                const std::vector<std::string>& data_folders) {
    std::string path = find_in(current);
    // The loop stops at the first folder that yields a path.
    for (size_t i = 0; path.empty() && i < data_folders.size(); ++i) {
        path = find_in(data_folders[i]);
    }
    return path;
}

bool splash_read_file(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info{};
    // The type and size are checked on the opened descriptor, so the file measured is the file
    // read.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<uint64_t>(info.st_size) <= SPLASH_FILE_MAX;
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // A zero read before the measured size is reached counts as failure.
            if (got <= 0) {
                ok = false;   // an error, or the file shrank under us
            } else {
                done += static_cast<size_t>(got);
            }
        }
    }
    close(fd);
    // On failure bytes is emptied, so a caller never sees part of a file.
    if (!ok) {
        bytes.clear();
    }
    return ok;
}
