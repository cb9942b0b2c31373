/*
 * Runs a body in a forked child that drops from root to user and group 65534 before calling it,
 * and returns the child's exit status to the parent. OpenTempDir makes a folder under /tmp that
 * such a child can enter, and on destruction it reopens any folders the body locked so the whole
 * tree can be removed.
 */
#include "support/without_rights.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

int exit_status_without_rights(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Supplementary groups go first and the group before the user, because after setuid the
        // process can no longer change them.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(RIGHTS_NOT_GIVEN_UP);
        _exit(body());
    }
    int status = 0;
    // A failed wait or a child ended by a signal both come back as -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

OpenTempDir::OpenTempDir() {
    char templ[] = "/tmp/romwright-rights-XXXXXX";
    if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
    path = templ;
    chmod(templ, 0755);
}

OpenTempDir::~OpenTempDir() {
    // Folders a test locked are opened again so that they can be removed.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec)) chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(path, ec);
}
