// The machine's own files: regular files only, opened without ever blocking.
#include "bios/machine_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// "a FIFO", "a device", "a socket", "a directory": what stands in place of a
// regular file with this st_mode.
std::string machine_file_kind(unsigned mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a directory";
    return "no file";
}

std::string not_regular(unsigned mode) { return machine_file_kind(mode) + ", not a regular file"; }

}  // namespace

int open_machine_file(const std::string& path, int flags, const char* verb, std::string& why) {
    // Refused before it is opened: opening a device may already do something.
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = not_regular(st.st_mode);
        return -1;
    }
    // Non-blocking, in case something else took the name since: a FIFO then
    // opens at once (or fails) instead of waiting for its other end.
    const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        const int err = errno;
        if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            why = not_regular(st.st_mode);
        else
            why = std::string("cannot be ") + verb + " (" + std::strerror(err) + ")";
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = not_regular(st.st_mode);
        close(fd);
        return -1;
    }
    // On a regular file the flag means nothing; it is dropped so that it never will.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool machine_folder_present(const std::string& folder, std::string& error) {
    struct stat st{};
    if (stat(folder.c_str(), &st) != 0) {
        error = folder + ": no machine folder there (" + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = folder + ": no machine folder there (not a directory)";
        return false;
    }
    return true;
}
