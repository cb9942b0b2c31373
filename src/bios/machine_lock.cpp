// The machine folder's lock: flock(2) on a regular file, the holder's process id
// written in it.
#include "bios/machine_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "bios/machine_files.h"

namespace {

// The holder writes its id right after it has the lock; a refusal that comes
// in between waits a little for it.
constexpr int HOLDER_ID_TRIES = 50;
constexpr long HOLDER_ID_PAUSE_NS = 10'000'000;
// A lock file removed by a refused start between our open and our lock is opened
// again, at most this often.
constexpr int OPEN_TRIES = 5;

std::string holder_id(int fd) {
    for (int i = 0; i < HOLDER_ID_TRIES; ++i) {
        char buf[32] = {};
        const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
        std::string id;
        for (ssize_t k = 0; k < n && std::isdigit(static_cast<unsigned char>(buf[k])); ++k) id += buf[k];
        if (n > 0 && buf[n - 1] == '\n' && !id.empty()) return id;
        timespec pause{0, HOLDER_ID_PAUSE_NS};
        nanosleep(&pause, nullptr);
    }
    return {};
}

// True when path still names the file open on fd (no refused start removed it
// meanwhile): a lock on a removed file would lock nothing.
bool still_there(int fd, const std::string& path) {
    struct stat open_st{}, path_st{};
    return fstat(fd, &open_st) == 0 && stat(path.c_str(), &path_st) == 0 &&
           open_st.st_dev == path_st.st_dev && open_st.st_ino == path_st.st_ino;
}

}  // namespace

MachineLock::~MachineLock() { machine_lock_release(*this); }

bool machine_lock_take(const std::string& folder, MachineLock& lock, std::string& error) {
    machine_lock_release(lock);
    if (!machine_folder_present(folder, error)) return false;
    struct stat st{};
    const std::string path = folder + "/" + MACHINE_LOCK_FILE;
    for (int attempt = 0; attempt < OPEN_TRIES; ++attempt) {
        const bool existed = lstat(path.c_str(), &st) == 0;
        std::string why;
        const int fd = open_machine_file(path, O_RDWR | O_CREAT, existed ? "opened" : "created", why);
        if (fd < 0) {
            error = path + ": " + why;
            return false;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK) {
                const std::string id = holder_id(fd);
                error = folder + ": the machine is in use by " +
                        (id.empty() ? std::string("another process") : "process " + id) + " (it holds " +
                        MACHINE_LOCK_FILE + ")";
            } else {
                error = path + ": cannot be locked (" + std::strerror(err) + ")";
            }
            close(fd);
            return false;
        }
        if (!still_there(fd, path)) {
            close(fd);
            continue;
        }
        // Written after the lock is taken: the id in the file is always the holder's.
        const std::string id = std::to_string(getpid()) + "\n";
        if (ftruncate(fd, 0) != 0 || pwrite(fd, id.data(), id.size(), 0) != ssize_t(id.size())) {
            error = path + ": cannot be written (" + std::strerror(errno) + ")";
            close(fd);
            return false;
        }
        lock.fd = fd;
        lock.path = path;
        lock.created = !existed;
        return true;
    }
    error = path + ": cannot be locked (removed again and again)";
    return false;
}

void machine_lock_release(MachineLock& lock, bool remove_if_created) {
    if (lock.fd < 0) return;
    // Removed while still held: whoever opened it meanwhile sees that it is gone.
    if (remove_if_created && lock.created) unlink(lock.path.c_str());
    close(lock.fd);
    lock.fd = -1;
    lock.path.clear();
    lock.created = false;
}
