#pragma once
// One program per machine: a running program holds an exclusive lock on a file
// in the machine folder for its whole run, so that two programs never erase and
// program the same flash in turns. The lock is flock(2) on romwright.lock: it
// goes with the process, so a program that died never blocks the next one. The
// holder writes its process id into the file for the refusal of a second one.
#include <string>

inline constexpr const char* MACHINE_LOCK_FILE = "romwright.lock";

struct MachineLock {
    int fd = -1;            // close-on-exec: no child process inherits the lock
    std::string path;
    bool created = false;   // this run made the lock file

    MachineLock() = default;
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;
    ~MachineLock();
};

// Takes the lock of the machine in folder (which must exist), creating the lock
// file when there is none, and writes this process's id into it. On failure
// error holds one line: no folder there, a lock file that cannot be made or is
// not a regular file, or the machine in use ("FOLDER: the machine is in use by
// process 1234 (it holds romwright.lock)").
bool machine_lock_take(const std::string& folder, MachineLock& lock, std::string& error);

// Gives the lock up. With remove_if_created a lock file this run made is removed
// first, so that a start refused for a bad machine leaves the folder as it was.
void machine_lock_release(MachineLock& lock, bool remove_if_created = false);
