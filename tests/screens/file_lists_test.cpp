// The file dialogs' lists and path changes over a temporary drive C: (the test
// folder), a diskette drive A: whose folder comes and goes, and D: and B:.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bios/machine_events.h"
#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "screens/file_lists.h"
#include "screens/screen_messages.h"
#include "support/temp_machine.h"
#include "support/test_drives.h"
#include "support/without_rights.h"

namespace fs = std::filesystem;

namespace {

int g_diskettes = 1;
MachineHooks g_diskette_hooks{nullptr, nullptr, nullptr, [](void*) { return g_diskettes; }, nullptr, nullptr};

class FileLists : public ::testing::Test {
protected:
    TempDir tmp;
    DriveTable drives;
    std::string c, a, d, b;

    void SetUp() override {
        g_diskettes = 1;
        machine_set_hooks(&g_diskette_hooks);
        c = tmp.path + "/c";
        a = tmp.path + "/a";
        d = tmp.path + "/d";
        b = tmp.path + "/b";
        for (const char* f : {"c/root.bio", "c/root.usr", "c/DATA/one.bio", "c/DATA/two.BIO",
                              "c/DATA/three.usr", "c/DATA/SUB/deep.bio", "a/rescue.bio"}) {
            fs::create_directories(fs::path(tmp.path + "/" + f).parent_path());
            write_file(tmp.path + "/" + f, "x");
        }
        fs::create_directories(c + "/DATA/Empty");
        fs::create_directories(d);
        drives = test_drives({{'C', c}, {'A', a}, {'D', d}, {'B', b}});
        dos_set_current_drive(drives, 'C');
        dos_set_current_dir(drives, "C:\\", nullptr);
    }
    void TearDown() override {
        machine_set_hooks(nullptr);
    }

    // The lists of the paths, drive lines included, as the dialog shows them.
    DialogLists listing(const std::string& path, const std::string& pattern,
                        const char** message = nullptr) {
        DialogLists lists;
        const char* m = list_directory(drives, path, pattern, &lists);
        if (message) *message = m;
        append_drives(drives, path_drive(drives, path), &lists);
        return lists;
    }
};

TEST_F(FileLists, StartAtTheRootListsNoDotLinesThenTheOtherDrives) {
    std::string path, pattern;
    dialog_start_paths(drives, "*.bio", &path, &pattern);
    EXPECT_EQ(path, "C:\\*.bio");
    EXPECT_EQ(pattern, "C:\\*.*");
    const char* message = "unset";
    DialogLists lists = listing(path, pattern, &message);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(lists.files, "root.bio");
    // B: is left out on a machine with one diskette drive.
    EXPECT_EQ(lists.directories, "[DATA]\n[-A-]\n[-D-]");
    EXPECT_EQ(lists.directory_count, 1);

    g_diskettes = 2;
    EXPECT_EQ(listing(path, pattern).directories, "[DATA]\n[-A-]\n[-B-]\n[-D-]");
}

TEST_F(FileLists, DirectoryLinesAndEntryNamesAgree) {
    dos_set_current_dir(drives, "C:\\DATA", nullptr);
    std::string path, pattern;
    dialog_start_paths(drives, "*.bio", &path, &pattern);
    EXPECT_EQ(path, "C:\\DATA\\*.bio");
    DialogLists lists = listing(path, pattern);
    EXPECT_EQ(lists.files, "one.bio\ntwo.BIO");
    EXPECT_EQ(lists.directories, "[.]\n[..]\n[Empty]\n[SUB]\n[-A-]\n[-D-]");
    EXPECT_EQ(lists.directory_count, 4);
    const char* dirs[] = {".", "..", "Empty", "SUB", "", ""};   // then the drive lines
    for (int i = 0; i < 6; ++i) EXPECT_EQ(entry_name(lists, i, EntryKind::DIRECTORIES), dirs[i]);
    EXPECT_EQ(entry_name(lists, 1, EntryKind::FILES), "two.BIO");
    EXPECT_EQ(entry_name(lists, 2, EntryKind::FILES), "");
    EXPECT_EQ(entry_name(lists, -1, EntryKind::FILES), "");
    // The names are those listed: a folder changed since names the same lines.
    fs::rename(c + "/DATA/one.bio", c + "/DATA/zzz.bio");
    fs::create_directories(c + "/DATA/Aaa");
    EXPECT_EQ(entry_name(lists, 0, EntryKind::FILES), "one.bio");
    EXPECT_EQ(entry_name(lists, 2, EntryKind::DIRECTORIES), "Empty");
}

// A folder with more files than a list holds: the list says so in a last line
// that names no file; one file fewer and the line is not there.
TEST_F(FileLists, AFileListThatStopsSaysMoreFilesExist) {
    const std::string many = c + "/MANY";
    fs::create_directories(many);
    char name[16];
    for (int i = 0; i <= LIST_LINES_MAX; ++i) {
        std::snprintf(name, sizeof name, "/f%05d.bio", i);
        write_file(many + name, "");
    }
    DialogLists lists = listing("C:\\MANY\\*.bio", "C:\\MANY\\*.*");
    EXPECT_EQ(lists.file_count, LIST_LINES_MAX);
    EXPECT_EQ(lists.files.substr(lists.files.rfind('\n') + 1), MORE_FILES_LINE);
    std::snprintf(name, sizeof name, "f%05d.bio", LIST_LINES_MAX - 1);
    EXPECT_EQ(entry_name(lists, LIST_LINES_MAX - 1, EntryKind::FILES), name);
    EXPECT_EQ(entry_name(lists, LIST_LINES_MAX, EntryKind::FILES), "");

    fs::remove(many + "/f00000.bio");
    lists = listing("C:\\MANY\\*.bio", "C:\\MANY\\*.*");
    EXPECT_EQ(lists.file_count, LIST_LINES_MAX);
    std::snprintf(name, sizeof name, "f%05d.bio", LIST_LINES_MAX);
    EXPECT_EQ(lists.files.substr(lists.files.rfind('\n') + 1), name);
}

TEST_F(FileLists, EnteringDirectories) {
    struct Case {
        const char* path;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\DATA\\SUB\\*.bio", "..", "C:\\DATA\\*.bio"},
        {"C:\\DATA\\*.*", "..", "C:\\*.*"},
        {"C:\\*.bio", "..", "C:\\*.bio"},   // nothing lies above a root
        {"C:\\DATA\\*.bio", ".", "C:\\DATA\\*.bio"},
        {"C:\\*.bio", "DATA", "C:\\DATA\\*.bio"},
        {"C:\\DATA\\*.*", "SUB", "C:\\DATA\\SUB\\*.*"},
    };
    for (const Case& t : cases) {
        std::string path = t.path;
        EXPECT_TRUE(enter_directory(&path, t.name)) << t.path << " " << t.name;
        EXPECT_EQ(path, t.expected) << t.path << " " << t.name;
    }
    // A change past the path's bound is refused and changes nothing.
    std::string path = "C:\\" + std::string(FILE_PATH_LENGTH - 10, 'x') + "\\*.bio";
    const std::string before = path;
    EXPECT_FALSE(enter_directory(&path, "longer"));
    EXPECT_EQ(path, before);
}

TEST_F(FileLists, DisketteWithAndWithoutItsFolder) {
    std::string path = "C:\\DATA\\*.bio", pattern = "C:\\DATA\\*.*";
    // Drive lines from C: are A: and D:; line 0 is A:.
    ASSERT_TRUE(switch_drive(drives, 0, &pattern, &path));
    EXPECT_EQ(path, "A:\\*.bio");
    EXPECT_EQ(pattern, "A:\\*.*");
    const char* message = "unset";
    DialogLists lists = listing(path, pattern, &message);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(lists.files, "rescue.bio");
    EXPECT_EQ(lists.directories, "[-C-]\n[-D-]");
    EXPECT_EQ(dos_get_current_drive(drives), 'A');

    fs::remove_all(a);
    lists = listing(path, pattern, &message);
    EXPECT_STREQ(message, MSG_DISK_NOT_READY);
    EXPECT_EQ(lists.files, "");
    EXPECT_EQ(lists.directory_count, 0);
    EXPECT_EQ(lists.directories, "[-C-]\n[-D-]");   // the way out stays
    ASSERT_TRUE(switch_drive(drives, 1, &pattern, &path));
    EXPECT_EQ(path, "D:\\*.bio");
    EXPECT_FALSE(switch_drive(drives, 2, &pattern, &path));
    EXPECT_FALSE(switch_drive(drives, -1, &pattern, &path));
}

TEST_F(FileLists, TypedPatterns) {
    struct Case {
        const char* where;      // the path the lists stand at
        std::string typed;
        const char* message;    // null: taken
        const char* path;       // after the call
        const char* pattern;
    };
    const Case cases[] = {
        {"C:\\x.bio", "C:\\DATA\\*.usr", nullptr, "C:\\DATA\\*.usr", "C:\\DATA\\*.*"},
        {"C:\\x.bio", "data\\sub\\*.*", nullptr, "C:\\data\\sub\\*.*", "C:\\data\\sub\\*.*"},
        {"C:\\x.bio", "*.usr", nullptr, "C:\\*.usr", "C:\\*.*"},
        {"C:\\x.bio", "a:*.bio", nullptr, "A:\\*.bio", "A:\\*.*"},
        // Relative paths start where the lists stand, not at the current directory (C:\).
        {"C:\\DATA\\x.bio", "*.usr", nullptr, "C:\\DATA\\*.usr", "C:\\DATA\\*.*"},
        {"C:\\DATA\\x.bio", "c:*.usr", nullptr, "C:\\DATA\\*.usr", "C:\\DATA\\*.*"},
        {"C:\\DATA\\x.bio", "SUB\\*.bio", nullptr, "C:\\DATA\\SUB\\*.bio", "C:\\DATA\\SUB\\*.*"},
        {"C:\\DATA\\x.bio", "..\\*.bio", nullptr, "C:\\*.bio", "C:\\*.*"},
        {"C:\\DATA\\x.bio", "\\*.bio", nullptr, "C:\\*.bio", "C:\\*.*"},
        {"D:\\x.bio", "\\*.bio", nullptr, "D:\\*.bio", "D:\\*.*"},
        // A drive that is not mapped is taken; the listing then reports it.
        {"C:\\x.bio", "Q:\\*.bio", nullptr, "Q:\\*.bio", "Q:\\*.*"},
        {"C:\\x.bio", "q:sub/*.bio", nullptr, "Q:\\sub\\*.bio", "Q:\\sub\\*.*"},
        {"Q:\\x.bio", "*.usr", nullptr, "Q:\\*.usr", "Q:\\*.*"},
        {"C:\\x.bio", "C:\\..\\*.bio", MSG_PATH_INVALID, "C:\\x.bio", "C:\\*.*"},
        {"C:\\x.bio", "C:\\" + std::string(FILE_PATH_LENGTH, 'y') + "\\*.bio", MSG_PATH_TOO_LONG,
         "C:\\x.bio", "C:\\*.*"},
        // A relative pattern that grows past the bound once its directory is put in front.
        {"C:\\DATA\\x.bio", "*" + std::string(FILE_PATH_LENGTH - 8, 'x'), MSG_PATH_TOO_LONG,
         "C:\\DATA\\x.bio", "C:\\*.*"},
    };
    for (const Case& t : cases) {
        std::string path = t.where, pattern = "C:\\*.*";
        const char* message = take_typed_pattern(drives, t.typed, &path, &pattern);
        if (t.message)
            EXPECT_STREQ(message, t.message) << t.where << " " << t.typed;
        else
            EXPECT_EQ(message, nullptr) << t.where << " " << t.typed;
        EXPECT_EQ(path, t.path) << t.where << " " << t.typed;
        EXPECT_EQ(pattern, t.pattern) << t.where << " " << t.typed;
    }
    // The typed pattern's files are what the next listing shows.
    std::string path = "C:\\x.bio", pattern;
    ASSERT_EQ(take_typed_pattern(drives, "C:\\DATA\\*.usr", &path, &pattern), nullptr);
    EXPECT_EQ(listing(path, pattern).files, "three.usr");
}

TEST_F(FileLists, TypedAnswers) {
    struct Case {
        const char* where;      // the path the lists stand at
        std::string typed;
        const char* message;
        const char* answer;
    };
    const Case cases[] = {
        {"C:\\x.bio", "C:\\DATA\\ONE.BIO", nullptr, "C:\\DATA\\ONE.BIO"},
        {"C:\\x.bio", "data\\new.bio", nullptr, "C:\\data\\new.bio"},
        {"C:\\DATA\\x.bio", "one.bio", nullptr, "C:\\DATA\\one.bio"},
        {"C:\\DATA\\x.bio", "/DATA/one.bio", nullptr, "C:\\DATA\\one.bio"},
        {"C:\\x.bio", "C:\\NOWHERE\\X.BIO", nullptr, "C:\\NOWHERE\\X.BIO"},   // opening it reports the fault
        {"C:\\x.bio", "Q:\\X.BIO", MSG_DISK_NOT_READY, ""},
        {"C:\\x.bio", "C:\\" + std::string(FILE_PATH_LENGTH, 'y') + ".bio", MSG_PATH_TOO_LONG, ""},
    };
    for (const Case& t : cases) {
        std::string answer;
        const char* message = take_typed_answer(drives, t.typed, t.where, &answer);
        if (t.message)
            EXPECT_STREQ(message, t.message) << t.typed;
        else
            EXPECT_EQ(message, nullptr) << t.typed;
        EXPECT_EQ(answer, t.answer) << t.typed;
    }
}

// The superuser reads every folder, so the listing runs in a child that has
// given its rights up.
TEST_F(FileLists, FolderWithoutRightsGivesAMessageAndTheWayBack) {
    OpenTempDir drive;
    fs::create_directories(drive.path + "/locked");
    chmod((drive.path + "/locked").c_str(), 0);
    ASSERT_TRUE(drives_map(drives, 'C', drive.path));
    const int status = exit_status_without_rights([&] {
        const char* message = nullptr;
        DialogLists lists = listing("C:\\locked\\*.bio", "C:\\locked\\*.*", &message);
        // Texts, not addresses: a literal may sit at another address in each file.
        if (message == nullptr) return 4;
        if (std::strcmp(message, MSG_DIRECTORY_DENIED) != 0)
            return std::strcmp(message, MSG_DISK_NOT_READY) == 0 ? 3 : 4;
        return lists.files.empty() && lists.directories == "[..]\n[-A-]\n[-D-]" &&
                       lists.directory_count == 1 && entry_name(lists, 0, EntryKind::DIRECTORIES) == ".."
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0) << "1: wrong lists; 3: not-ready message; 4: no message; " << RIGHTS_NOT_GIVEN_UP
                         << ": rights not given up";
}

}  // namespace
