// The lock named after the programmer: flock on a file in the lock folder, with
// the holder's process id written into it for the refusal of a second program.
#include "bios/programmer_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

std::string absolute_folder(const std::string& folder) {
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved)) return resolved;
    return folder;
}

}  // namespace

std::string programmer_identity(const std::string& programmer, const std::string& folder) {
    const size_t colon = programmer.find(':');
    if (colon == std::string::npos) return programmer;
    std::string id = programmer.substr(0, colon + 1);
    std::stringstream params(programmer.substr(colon + 1));
    std::string p;
    bool first = true;
    while (std::getline(params, p, ',')) {
        if (!first) id += ',';
        first = false;
        if (p.rfind("image=", 0) == 0 && p.size() > 6 && p[6] != '/')
            p = "image=" + absolute_folder(folder) + "/" + p.substr(6);
        id += p;
    }
    return id;
}

std::string system_lock_folder() {
    return access("/run/lock", W_OK | X_OK) == 0 ? "/run/lock" : "/tmp";
}

std::string programmer_lock_path(const std::string& lock_folder, const std::string& identity) {
    // FNV-1a, 64 bits: stable across runs and builds, unlike std::hash.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : identity) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof name, "romwright-flashrom-%016llx.lock", (unsigned long long)h);
    return lock_folder + "/" + name;
}

int take_programmer_lock(const std::string& path, pid_t& holder, std::string& error) {
    holder = 0;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return -1;
    }
    // Others may need the same lock: the file stays open to every user.
    fchmod(fd, 0666);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char buf[32] = {};
        ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
        if (n > 0) holder = pid_t(std::strtol(buf, nullptr, 10));
        close(fd);
        error = err == EWOULDBLOCK ? "held by another program" : path + ": " + std::strerror(err);
        return -1;
    }
    char pid[32];
    const int len = std::snprintf(pid, sizeof pid, "%ld\n", long(getpid()));
    if (ftruncate(fd, 0) == 0) {
        ssize_t ignored = pwrite(fd, pid, size_t(len), 0);
        (void)ignored;
    }
    return fd;
}
