// One program per machine folder: the lock refuses a second holder with a line
// naming the folder and the holder, goes with the process that held it, is not
// inherited by child processes, and needs a folder it can write in.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "bios/machine_lock.h"
#include "support/temp_machine.h"
#include "support/without_rights.h"

extern char** environ;

namespace {

std::string in_use_line(const std::string& folder, pid_t holder) {
    return folder + ": the machine is in use by process " + std::to_string(holder) + " (it holds romwright.lock)";
}

TEST(MachineLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir folder;
    MachineLock first;
    std::string err;
    ASSERT_TRUE(machine_lock_take(folder.path, first, err)) << err;
    EXPECT_EQ(read_file(folder.path + "/romwright.lock"), std::to_string(getpid()) + "\n");

    MachineLock second;
    EXPECT_FALSE(machine_lock_take(folder.path, second, err));
    EXPECT_EQ(err, in_use_line(folder.path, getpid()));

    machine_lock_release(first);
    EXPECT_TRUE(machine_lock_take(folder.path, second, err)) << err;
}

// A holder that died (no release, no clean-up) leaves its id in the file but
// holds nothing; the next program takes the lock and writes its own id.
TEST(MachineLock, ALockOfADeadProcessNeverBlocks) {
    TempDir folder;
    const pid_t child = fork();
    if (child == 0) {
        MachineLock held;
        std::string err;
        _exit(machine_lock_take(folder.path, held, err) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(read_file(folder.path + "/romwright.lock"), std::to_string(child) + "\n");

    MachineLock lock;
    std::string err;
    EXPECT_TRUE(machine_lock_take(folder.path, lock, err)) << err;
    EXPECT_EQ(read_file(folder.path + "/romwright.lock"), std::to_string(getpid()) + "\n");
}

// A program started while the lock is held does not hold it: once the holder
// lets go, the machine is free although the child still runs.
TEST(MachineLock, ChildProcessesDoNotInheritTheLock) {
    TempDir folder;
    MachineLock lock;
    std::string err;
    ASSERT_TRUE(machine_lock_take(folder.path, lock, err)) << err;
    pid_t child = 0;
    char sleep_path[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = {sleep_path, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&child, sleep_path, nullptr, nullptr, argv, environ), 0);
    machine_lock_release(lock);

    MachineLock again;
    EXPECT_TRUE(machine_lock_take(folder.path, again, err)) << err;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// A refused start removes the lock file it made and keeps one that was there.
TEST(MachineLock, ReleaseAfterARefusalRemovesOnlyALockFileItMade) {
    for (bool there_before : {false, true}) {
        SCOPED_TRACE(there_before ? "lock file there before" : "no lock file before");
        TempDir folder;
        if (there_before) write_file(folder.path + "/romwright.lock", "");
        MachineLock lock;
        std::string err;
        ASSERT_TRUE(machine_lock_take(folder.path, lock, err)) << err;
        machine_lock_release(lock, true);
        EXPECT_EQ(std::filesystem::exists(folder.path + "/romwright.lock"), there_before);
    }
}

// Where the lock cannot be had there is no run: a folder that is missing, or
// one the program may not write in (permissions do not bind root: the take runs
// in a child that has given its rights up), or a lock file that is a FIFO.
TEST(MachineLock, ALockThatCannotBeHadIsARefusalNamingTheFile) {
    MachineLock lock;
    std::string err;
    EXPECT_FALSE(machine_lock_take("/nonexistent/romwright-machine", lock, err));
    EXPECT_EQ(err.rfind("/nonexistent/romwright-machine: no machine folder there", 0), 0u) << err;

    OpenTempDir closed;
    chmod(closed.path.c_str(), 0555);
    const int status = exit_status_without_rights([&] {
        MachineLock lock;
        std::string err;
        if (machine_lock_take(closed.path, lock, err)) return 1;
        return err == closed.path + "/romwright.lock: cannot be created (Permission denied)" ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << "1: taken; 2: another line; " << RIGHTS_NOT_GIVEN_UP << ": rights not given up";

    TempDir fifo;
    ASSERT_EQ(mkfifo((fifo.path + "/romwright.lock").c_str(), 0644), 0);
    EXPECT_FALSE(machine_lock_take(fifo.path, lock, err));
    EXPECT_EQ(err, fifo.path + "/romwright.lock: a FIFO, not a regular file");
}

}  // namespace
