#pragma once
// Runs a test body in a child process that has given up the superuser's rights,
// for tests of what file permissions refuse: permissions do not bind root, and
// CI runs as root. The body reports through its return value (gtest checks in a
// child do not reach the parent).
#include <functional>
#include <string>

// Exit status that says the rights could not be given up.
inline constexpr int RIGHTS_NOT_GIVEN_UP = 125;

// The body's return value, from a child running as user and group 65534 when
// this process is root (as itself otherwise); -1 when the child did not exit
// normally. Folders the body reads must be open to others: see OpenTempDir.
int exit_status_without_rights(const std::function<int()>& body);

// A temporary folder under /tmp that anyone may enter (the build folder may lie
// where others cannot pass), removed with everything in it at the end.
struct OpenTempDir {
    std::string path;
    OpenTempDir();
    ~OpenTempDir();
    OpenTempDir(const OpenTempDir&) = delete;
    OpenTempDir& operator=(const OpenTempDir&) = delete;
};
