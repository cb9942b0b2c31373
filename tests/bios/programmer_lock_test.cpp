// The lock named after the programmer, and the backup names that never overwrite.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "bios/flashrom_machine.h"
#include "bios/programmer_lock.h"
#include "support/temp_machine.h"

namespace {

// Only an image= value that is a relative path is rewritten, joined to the folder: chip.bin with
// folder a becomes a.path + "/chip.bin"; other programmers and absolute images come back
// unchanged.
TEST(ProgrammerLock, IdentityResolvesRelativeChipFilesOnly) {
    TempDir a, b;
    struct Case {
        std::string programmer, folder, expected;
    };
    const Case cases[] = {
        {"internal", a.path, "internal"},
        {"ch341a_spi", a.path, "ch341a_spi"},
        {"linux_spi:dev=/dev/spidev0.0,spispeed=1000", a.path, "linux_spi:dev=/dev/spidev0.0,spispeed=1000"},
        {"dummy:emulate=W25Q128FV,image=chip.bin", a.path, "dummy:emulate=W25Q128FV,image=" + a.path + "/chip.bin"},
        {"dummy:image=/x/chip.bin", a.path, "dummy:image=/x/chip.bin"},
    };
    for (const Case& c : cases) EXPECT_EQ(programmer_identity(c.programmer, c.folder), c.expected);
    // Two folders with their own chip file are two chips; one absolute file is one.
    EXPECT_NE(programmer_identity("dummy:image=chip.bin", a.path), programmer_identity("dummy:image=chip.bin", b.path));
}

TEST(ProgrammerLock, TheNameIsSafeAndOnePerIdentity) {
    // The identity holds a space, both quotes, shell characters, a newline and a slash, none of
    // which may reach the file name.
    const std::string weird = "dummy:image=../a b/'\";$(x)\n";
    const std::string path = programmer_lock_path("/run/lock", weird);
    EXPECT_EQ(path.rfind("/run/lock/romwright-flashrom-", 0), 0u);
    // Index 10 is just past "/run/lock/", so the search covers only the file name after the
    // directory.
    EXPECT_EQ(path.find_first_of(" '\";$()\n", 10), std::string::npos) << path;
    EXPECT_EQ(path.find('/', 10), std::string::npos) << path;
    // The same identity must always give the same path, and a different identity a different path.
    EXPECT_EQ(path, programmer_lock_path("/run/lock", weird));
    EXPECT_NE(path, programmer_lock_path("/run/lock", "internal"));
}

TEST(ProgrammerLock, ASecondTakerIsRefusedAndToldTheHolder) {
    TempDir d;
    const std::string path = d.path + "/p.lock";
    pid_t holder = -1;
    std::string error;
    int fd = take_programmer_lock(path, holder, error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "a child would inherit the lock";
    // Another process (flock locks belong to the open file, so a fork that
    // opens the file anew is a second taker).
    pid_t child = fork();
    if (child == 0) {
        pid_t seen = 0;
        std::string e;
        int again = take_programmer_lock(path, seen, e);
        // The child passes only if its take fails and names its parent, the process holding the
        // lock, as the holder.
        _exit(again < 0 && seen == getppid() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second taker was not refused with the holder";
    // Closing the descriptor is what frees the lock here; no separate release call is made.
    close(fd);
    fd = take_programmer_lock(path, holder, error);
    EXPECT_GE(fd, 0) << "free again once the holder let go: " << error;
    close(fd);
}

TEST(BackupFile, NamesAreNeverTakenTwice) {
    TempDir d;
    std::string error;
    std::set<std::string> names;
    // Three creations with one stamp must give the bare name, then -2 and -3 before .rom, each a
    // new file.
    for (int i = 0; i < 3; ++i) names.insert(create_backup_file(d.path, "20240102-030405", error));
    EXPECT_EQ(names, (std::set<std::string>{"20240102-030405.rom", "20240102-030405-2.rom", "20240102-030405-3.rom"}));
    // A missing folder gives an empty name and an error that carries the path that could not be
    // made.
    EXPECT_EQ(create_backup_file(d.path + "/none", "20240102-030405", error), "");
    EXPECT_NE(error.find("/none/20240102-030405.rom"), std::string::npos) << error;
}

}  // namespace
