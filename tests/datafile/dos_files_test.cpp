// The drive layer: letters mapped to host folders, DOS path parsing, names found
// in any case, the not-ready diskette, bounded paths, free space, current
// directories, and writes that stop at a full disk.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "datafile/flash_file_format.h"
#include "datafile/folder_listing.h"
#include "datafile_fixture.h"

namespace fs = std::filesystem;

namespace {

class DosFiles : public ::testing::Test {
protected:
    TempDir tmp;
    std::string diskette;
    std::string start_cwd = fs::current_path().string();
    DriveTable drives;

    void SetUp() override {
        install_diskette(&diskette);
        drives = test_drive_d(tmp.path);
        write_file(tmp.path + "/image.bio", "lower");
        fs::create_directories(tmp.path + "/Sub/Deeper");
        write_file(tmp.path + "/Sub/File.Txt", "in sub");
    }
    void TearDown() override {
        fs::current_path(start_cwd);
        install_diskette(nullptr);
    }
    std::string read_dos(const std::string& path, DosError* err) {
        DosFile f = dos_open_read(drives, path, err);
        if (!f) return "<" + std::string(dos_error_name(*err)) + ">";
        char buf[64];
        size_t n = dos_read(f, buf, sizeof buf);
        return std::string(buf, n);
    }
};

TEST_F(DosFiles, DriveOptionParsing) {
    const std::pair<const char*, bool> cases[] = {
        {"E:/srv/fw", true}, {"e:relative/dir", true}, {"Z:/", true},
        {"E:", false},       {"E/srv", false},         {"1:/srv", false},
        {"", false},         {":/srv", false},         {"EE:/srv", false},
    };
    for (auto [value, ok] : cases) {
        drives_reset(drives);
        EXPECT_EQ(drives_parse_option(drives, value), ok) << value;
        if (ok) {
            char letter = char(std::toupper(value[0]));
            EXPECT_TRUE(drive_mapped(drives, letter)) << value;
            EXPECT_EQ(drive_folder(drives, letter).front(), '/') << "folders are kept absolute";
        }
    }
    drives_reset(drives);
    ASSERT_TRUE(drives_parse_option(drives, "e:" + tmp.path + "/Sub/"));
    EXPECT_EQ(drive_folder(drives, 'E'), tmp.path + "/Sub");
    EXPECT_FALSE(drive_mapped(drives, 'F'));
    EXPECT_EQ(drive_folder(drives, 'C'), "/");
}

// Names are found in any case and in every directory on the way; "/" starts a
// host path on C:; "." and ".." are applied; nothing lies above a drive's root.
TEST_F(DosFiles, OpenFindsNamesInAnyCase) {
    std::string c_path = tmp.path + "/SUB/FILE.TXT";   // upper case of a host path, on C:
    const std::pair<std::string, std::string> cases[] = {
        {"D:\\IMAGE.BIO", "lower"},
        {"d:\\Image.Bio", "lower"},
        {"D:/image.bio", "lower"},
        {"D:\\SUB\\FILE.TXT", "in sub"},
        {"D:\\sub\\deeper\\..\\.\\file.txt", "in sub"},
        {"D:\\\\SUB\\\\FILE.TXT", "in sub"},
        {c_path, "in sub"},
        {"C:" + c_path, "in sub"},
        {"D:\\MISSING.BIO", "<FILE_NOT_FOUND>"},
        {"D:\\NOSUCH\\FILE.TXT", "<PATH_NOT_FOUND>"},
        {"D:\\IMAGE.BIO\\X", "<PATH_NOT_FOUND>"},
        {"D:\\..\\IMAGE.BIO", "<PATH_NOT_FOUND>"},
        {"D:\\SUB", "<ACCESS_DENIED>"},
        {"D:\\", "<ACCESS_DENIED>"},
        {"Q:\\IMAGE.BIO", "<PATH_NOT_FOUND>"},
        {"", "<BAD_NAME>"},
        {"D:\\IMAGE\x01.BIO", "<BAD_NAME>"},
        {"D:\\*.BIO", "<BAD_NAME>"},
        {"D:\\IMAGE.BI?", "<BAD_NAME>"},
        {"D:\\S*\\FILE.TXT", "<BAD_NAME>"},
        {"A:\\IMAGE.BIO", "<NOT_READY>"},
    };
    for (const auto& [path, expect] : cases) {
        DosError err = DosError::NONE;
        EXPECT_EQ(read_dos(path, &err), expect) << path;
    }
}

TEST_F(DosFiles, ExactNameWinsOverOtherCases) {
    write_file(tmp.path + "/TWIN.BIO", "upper");
    write_file(tmp.path + "/twin.bio", "lower");
    write_file(tmp.path + "/Twin.bio", "mixed");
    DosError err;
    EXPECT_EQ(read_dos("D:\\TWIN.BIO", &err), "upper");
    EXPECT_EQ(read_dos("D:\\twin.bio", &err), "lower");
    EXPECT_EQ(read_dos("D:\\tWIN.BIO", &err), "upper");   // first in byte order
}

TEST_F(DosFiles, CreateKeepsTheTypedCaseOrReusesTheFile) {
    DosError err;
    {
        DosFile f = dos_create(drives, "D:\\sub\\NewFile.BIO", &err);
        ASSERT_TRUE(f) << dos_error_name(err);
        ASSERT_TRUE(dos_write(f, "abc", 3, &err));
        ASSERT_TRUE(dos_close(f, &err));
        EXPECT_FALSE(f.is_open());
    }
    EXPECT_EQ(read_file(tmp.path + "/Sub/NewFile.BIO"), "abc");
    {
        DosFile f = dos_create(drives, "D:\\IMAGE.BIO", &err);   // replaces image.bio, emptied
        ASSERT_TRUE(f);
        ASSERT_TRUE(dos_write(f, "xy", 2, &err));
    }
    EXPECT_EQ(read_file(tmp.path + "/image.bio"), "xy");
    EXPECT_FALSE(fs::exists(tmp.path + "/IMAGE.BIO"));
    for (auto [path, expect] : {std::pair{"D:\\SUB", DosError::ACCESS_DENIED},
                                std::pair{"D:\\NONE\\X.BIO", DosError::PATH_NOT_FOUND},
                                std::pair{"A:\\X.BIO", DosError::NOT_READY}}) {
        EXPECT_FALSE(dos_create(drives, path, &err)) << path;
        EXPECT_EQ(err, expect) << path;
    }
}

// While a listing scope is open a folder is read once for any number of names
// found in another case, the choice among several spellings is the same as
// without a scope, files the program creates meanwhile are found in any case,
// and a spelling it removes leaves the others. After the scope the folder is
// read afresh, so files made by others since are found again.
TEST_F(DosFiles, HeldListingsReadEachFolderOnce) {
    write_file(tmp.path + "/TWIN.BIO", "upper");
    write_file(tmp.path + "/Twin.bio", "mixed");
    DosError err;
    {
        FolderListingScope scope(drives.listings);
        const int before = drives.listings.reads;
        EXPECT_EQ(read_dos("d:\\IMAGE.BIO", &err), "lower");
        EXPECT_EQ(read_dos("D:\\tWIN.BIO", &err), "upper");   // first in byte order
        EXPECT_EQ(read_dos("D:\\NOPE.BIO", &err), "<FILE_NOT_FOUND>");
        {
            DosFile f = dos_create(drives, "D:\\Made.Bin", &err);
            ASSERT_TRUE(f) << dos_error_name(err);
            ASSERT_TRUE(dos_write(f, "made", 4, &err));
        }
        EXPECT_EQ(read_dos("D:\\MADE.BIN", &err), "made");
        // A spelling the program removes is gone; the other one is still found.
        fs::remove(tmp.path + "/TWIN.BIO");
        folder_listing_remove(drives.listings, tmp.path, "TWIN.BIO");
        EXPECT_EQ(read_dos("D:\\twin.BIO", &err), "mixed");
        EXPECT_EQ(drives.listings.reads - before, 1);
        EXPECT_EQ(read_dos("D:\\SUB\\FILE.TXT", &err), "in sub");   // another folder: its own read
        EXPECT_EQ(drives.listings.reads - before, 2);
    }
    write_file(tmp.path + "/late.bin", "late");
    EXPECT_EQ(read_dos("D:\\LATE.BIN", &err), "late");
}

// Tables alive at once keep their own drives, current directories and held
// listings: the same DOS path leads each to its own host file.
TEST_F(DosFiles, TablesAliveAtOnceResolveApart) {
    TempDir other_folder;
    write_file(other_folder.path + "/IMAGE.BIO", "other");
    DriveTable other = test_drive_d(other_folder.path);
    DriveTable same = test_drive_d(tmp.path);   // D: where drives has it
    DosError err;
    ASSERT_TRUE(dos_set_current_drive(drives, 'D'));
    ASSERT_TRUE(dos_set_current_dir(drives, "D:\\SUB", &err));
    ASSERT_TRUE(dos_set_current_drive(other, 'D'));

    // Looked up while drives holds its listing of the folder, then made there by
    // someone else: only a table without that listing finds it.
    FolderListingScope scope(drives.listings);
    ASSERT_EQ(dos_to_host(drives, "D:\\LATE.BIN", &err), tmp.path + "/LATE.BIN");
    write_file(tmp.path + "/late.bin", "late");

    struct Case {
        const char* label;
        const DriveTable* table;
        const char* path;
        std::string host;
    };
    const Case cases[] = {
        {"drives", &drives, "D:\\IMAGE.BIO", tmp.path + "/image.bio"},
        {"other", &other, "D:\\IMAGE.BIO", other_folder.path + "/IMAGE.BIO"},
        {"drives, its current directory", &drives, "File.txt", tmp.path + "/Sub/File.Txt"},
        {"other, its current directory", &other, "File.txt", other_folder.path + "/File.txt"},
        {"drives, its held listing", &drives, "D:\\LATE.BIN", tmp.path + "/LATE.BIN"},
        {"same, a fresh read", &same, "D:\\LATE.BIN", tmp.path + "/late.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(dos_to_host(*c.table, c.path, &err), c.host);
    }
    EXPECT_EQ(dos_get_current_dir(drives), "D:\\Sub");
    EXPECT_EQ(dos_get_current_dir(other), "D:\\");
}

TEST_F(DosFiles, DisketteFollowsTheMachineFolder) {
    DosError err;
    uint64_t bytes = 0;
    struct Case {
        const char* label;
        std::string folder;
        bool make;
        bool ready;
    };
    const Case cases[] = {
        {"machine without a diskette folder", "", false, false},
        {"folder missing", tmp.path + "/A", false, false},
        {"folder present", tmp.path + "/A", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        diskette = c.folder;
        if (c.make) {
            fs::create_directories(c.folder);
            write_file(c.folder + "/bios.rec", "rec");
        }
        EXPECT_EQ(dos_drive_ready(drives, 'A'), c.ready);
        EXPECT_EQ(dos_free_space(drives, 'a', &bytes, &err), c.ready);
        EXPECT_EQ(read_dos("A:\\BIOS.REC", &err), c.ready ? "rec" : "<NOT_READY>");
        EXPECT_TRUE(drive_removable('A'));
    }
    EXPECT_FALSE(drive_removable('C'));
    EXPECT_FALSE(dos_free_space(drives, 'Q', &bytes, &err));
    EXPECT_EQ(err, DosError::PATH_NOT_FOUND);
}

TEST_F(DosFiles, FreeSpaceIsTheHostFileSystems) {
    uint64_t bytes = 0;
    DosError err;
    ASSERT_TRUE(dos_free_space(drives, 'd', &bytes, &err));
    uint64_t host = fs::space(tmp.path).available;
    uint64_t diff = bytes > host ? bytes - host : host - bytes;
    EXPECT_LT(diff, uint64_t(64) << 20) << bytes << " vs " << host;
}

// Paths are bounded: the DOS text, each name, and the host path it leads to.
TEST_F(DosFiles, OverLongPathsAreRefused) {
    DosError err = DosError::NONE;
    std::string long_text = "D:\\" + std::string(DOS_PATH_MAX, 'a');
    EXPECT_FALSE(dos_open_read(drives, long_text, &err));
    EXPECT_EQ(err, DosError::NAME_TOO_LONG);
    std::string long_name = "D:\\" + std::string(DOS_NAME_MAX + 1, 'n') + ".BIO";
    EXPECT_FALSE(dos_create(drives, long_name, &err));
    EXPECT_EQ(err, DosError::NAME_TOO_LONG);
    std::string full;
    EXPECT_FALSE(dos_full_path(drives, long_text, &full, &err));
    EXPECT_EQ(err, DosError::NAME_TOO_LONG);

    // A DOS path within its bound whose host path is not: the drive's folder is
    // deep already. The directories are made one below the other (relative), so
    // that no host call of the test itself sees a path near the bound.
    const std::string name(250, 'd');
    const size_t levels = (3845 - tmp.path.size()) / 251 + 1;   // tmp + levels x 251 > 3844
    int fd = open(tmp.path.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    std::string deep = tmp.path;
    for (size_t level = 0; level < levels; ++level) {
        ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
        int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        ASSERT_GE(sub, 0);
        fd = sub;
        if (level < 2) deep += "/" + name;
    }
    close(fd);
    ASSERT_TRUE(drives_map(drives, 'E', deep));
    std::string dos = "E:";
    for (size_t level = 2; level < levels; ++level) dos += "\\" + name;
    dos += "\\" + name;
    ASSERT_LE(dos.size(), DOS_PATH_MAX);
    EXPECT_FALSE(dos_create(drives, dos, &err));
    EXPECT_EQ(err, DosError::NAME_TOO_LONG);
    EXPECT_EQ(dos_to_host(drives, dos, &err), "");
    EXPECT_EQ(err, DosError::NAME_TOO_LONG);
}

TEST_F(DosFiles, DirectoryOfAndFullPath) {
    const std::pair<const char*, const char*> dirs[] = {
        {"TEST.BIO", ""},           {"A:BIOS.REC", "A:"},     {"C:\\FW\\TEST.BIO", "C:\\FW\\"},
        {"C:\\TEST.BIO", "C:\\"},   {"/home/x/t.bio", "/home/x/"}, {"D:\\A/B\\C.BIO", "D:\\A/B\\"},
        {"", ""},
    };
    for (auto [path, dir] : dirs) EXPECT_EQ(dos_directory_of(path), dir) << path;

    ASSERT_TRUE(dos_set_current_drive(drives, 'D'));
    DosError err;
    ASSERT_TRUE(dos_set_current_dir(drives, "D:\\SUB", &err));
    const std::pair<const char*, const char*> full[] = {
        {"D:\\A\\..\\B\\.\\C.bio", "D:\\B\\C.bio"},
        {"x.bio", "D:\\Sub\\x.bio"},
        {"..\\y.bio", "D:\\y.bio"},
        {"d:z.bio", "D:\\Sub\\z.bio"},
        {"\\root.bio", "D:\\root.bio"},
        {"/usr/lib", "C:\\usr\\lib"},
        {"c:\\", "C:\\"},
    };
    for (auto [path, expect] : full) {
        std::string out;
        ASSERT_TRUE(dos_full_path(drives, path, &out, &err)) << path;
        EXPECT_EQ(out, expect) << path;
    }
    std::string out;
    EXPECT_FALSE(dos_full_path(drives, "D:\\..", &out, &err));
    EXPECT_EQ(err, DosError::PATH_NOT_FOUND);
}

TEST_F(DosFiles, CurrentDirectoriesPerDrive) {
    DosError err;
    ASSERT_TRUE(dos_set_current_dir(drives, "d:\\sub\\DEEPER", &err));
    EXPECT_EQ(dos_get_current_dir(drives, 'D'), "D:\\Sub\\Deeper");   // host spelling
    EXPECT_EQ(dos_get_current_drive(drives), 'C');   // changing directory selects no drive
    ASSERT_TRUE(dos_set_current_drive(drives, 'd'));
    EXPECT_EQ(dos_get_current_dir(drives), "D:\\Sub\\Deeper");
    EXPECT_EQ(read_dos("..\\FILE.TXT", &err), "in sub");
    EXPECT_EQ(read_dos("C:" + tmp.path + "/image.bio", &err), "lower");

    EXPECT_FALSE(dos_set_current_dir(drives, "D:\\IMAGE.BIO", &err));
    EXPECT_EQ(err, DosError::PATH_NOT_FOUND);
    EXPECT_FALSE(dos_set_current_dir(drives, "D:\\NOPE", &err));
    EXPECT_FALSE(dos_set_current_drive(drives, 'Q'));
    EXPECT_EQ(dos_get_current_dir(drives), "D:\\Sub\\Deeper");
}

// The start directory: the drive whose folder holds the host's working
// directory (the deepest one), else the root of C:.
TEST_F(DosFiles, StartDirectoryComesFromTheHost) {
    fs::current_path(tmp.path + "/Sub/Deeper");
    drives_reset(drives);
    std::string expect = "C:" + tmp.path + "/Sub/Deeper";
    std::replace(expect.begin(), expect.end(), '/', '\\');
    EXPECT_EQ(dos_get_current_dir(drives), expect);

    ASSERT_TRUE(drives_map(drives, 'D', tmp.path));
    drives_enter_host_cwd(drives);
    EXPECT_EQ(dos_get_current_dir(drives), "D:\\Sub\\Deeper");
    EXPECT_EQ(read_dos("..\\file.txt", nullptr), "in sub");

    drives_reset(drives);
    ASSERT_TRUE(drives_map(drives, 'C', tmp.path + "/Sub/Deeper/elsewhere"));
    fs::create_directories(tmp.path + "/Sub/Deeper/elsewhere");
    fs::current_path(tmp.path);
    drives_enter_host_cwd(drives);
    EXPECT_EQ(dos_get_current_dir(drives), "C:\\");
}

TEST_F(DosFiles, WritesReportAFullDisk) {
    // /dev/full answers every write with ENOSPC.
    DosFile full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full);
    DosError err = DosError::NONE;
    EXPECT_FALSE(dos_write(full, "data", 4, &err));
    EXPECT_EQ(err, DosError::DISK_FULL);
    EXPECT_TRUE(full.write_failed);

    // A file-size limit stops a write part way (SIGXFSZ ignored, as the program
    // must): in a child, so that the limit stays there.
    std::string path = "D:\\LIMITED.BIO";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::vector<uint8_t> data(65536, 0x5A);
        DosError e = DosError::NONE;
        int code = 0;
        DosFile f = dos_create(drives, path, &e);
        if (!f) _exit(10);
        if (!dos_write(f, data.data(), 600, &e)) code |= 1;                  // fits
        if (dos_write(f, data.data(), 600, &e) || e != DosError::DISK_FULL) code |= 2;
        dos_close(f, &e);
        TestFile chain;
        chain.length = 65536;
        const FlashFileHeader h = test_header(chain);
        if (flash_file_write(drives, "D:\\CHAIN.BIO", h, data.data(), &e) || e != DosError::DISK_FULL)
            code |= 4;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fs::file_size(tmp.path + "/LIMITED.BIO"), 1000u);
}

TEST_F(DosFiles, OwnerClosesTheFile) {
    int fds = open_fd_count();
    {
        DosError err;
        DosFile a = dos_open_read(drives, "D:\\IMAGE.BIO", &err);
        DosFile b = std::move(a);
        EXPECT_FALSE(a.is_open());
        EXPECT_TRUE(b.is_open());
        DosFile c = dos_open_read(drives, "D:\\SUB\\FILE.TXT", &err);
        c = std::move(b);   // c's own file is closed here
        EXPECT_EQ(open_fd_count(), fds + 1);
    }
    EXPECT_EQ(open_fd_count(), fds);
    // Host things that are not files are refused, and a FIFO does not block the open.
    std::string fifo = tmp.path + "/pipe.bio";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    DosError err;
    EXPECT_FALSE(dos_open_read(drives, "D:\\PIPE.BIO", &err));
    EXPECT_EQ(err, DosError::ACCESS_DENIED);
    EXPECT_EQ(open_fd_count(), fds);
}

}  // namespace
