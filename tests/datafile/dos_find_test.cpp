// Find first / next: DOS wildcards on long names, the attribute rules, the "."
// and ".." entries, and the names the file dialogs could not show.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "datafile_fixture.h"

namespace fs = std::filesystem;

namespace {

// The cases fix the rules: matching ignores case, and a '?' at the end may match nothing ("*.bi?"
// matches "TEST.BI"). A '?' before other letters must match a character, so "B?OS" does not match
// "BOS". "*." matches only names with no dot, and an empty pattern matches only an empty name.
TEST(DosWildcards, Match) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*", "anything.at.all", true},       {"*.*", "noext", true},
        {"*.*", "a.b", true},                 {"*.bio", "IMAGE.BIO", true},
        {"*.BIO", "image.bio", true},         {"*.bio", "a.b.bio", true},
        {"*.bio", "image.bio2", false},       {"*.bio", "imagebio", false},
        {"*.bi?", "TEST.BI1", true},          {"*.bi?", "TEST.BI", true},   // trailing '?' may be empty
        {"*.bi?", "TEST.BI12", false},        {"BIOS????.REC", "BIOS.REC", true},
        {"BIOS????.REC", "BIOSX12.REC", true}, {"BIOS????.REC", "BIOSABCDE.REC", false},
        {"B?OS.REC", "BOS.REC", false},       {"B?OS.REC", "BIOS.REC", true},
        {"*.", "noext", true},                {"*.", "has.ext", false},
        {"TEST", "test", true},               {"TEST", "TEST.BIO", false},
        {"T*T", "TEST", true},                {"T*T", "TESTS", false},
        {"*1", "TEST.BI1", true},             {".", ".", true},
        {"..", "..", true},                   {"*.bio", "..", false},
        {"*.*", "..", true},                  {"?", "", true},
        {"", "", true},                       {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

// Besides ordinary files, the folder holds names the file dialogs could not show: a backslash, a
// control byte, non-ASCII bytes, '*' and '?'. It also holds a dot-name that counts as hidden, an
// empty directory, a dangling symlink and a FIFO. None of these is listed except the dot-name, and
// that one only under DOS_ATTR_HIDDEN.
class DosFind : public ::testing::Test {
protected:
    TempDir tmp;
    DriveTable drives;
    void SetUp() override {
        drives = test_drive_d(tmp.path);
        fs::create_directories(tmp.path + "/Sub");
        for (const char* f : {"image.bio", "IMAGE2.BIO", "readme.txt", "noext", ".hidden.bio",
                              "back\\slash.bio", "ctl\x01.bio", "caf\xc3\xa9.bio", "star*.bio", "what?.bio",
                              "Sub/inner.bio"})
            write_file(tmp.path + "/" + f, "x");
        fs::create_directories(tmp.path + "/Empty.Dir");
        // The link points at a path that is never made, so following it fails.
        fs::create_symlink(tmp.path + "/gone", tmp.path + "/dangling.bio");
        mkfifo((tmp.path + "/pipe.bio").c_str(), 0644);
    }

    // "name/attributes" of every entry, or "<ERROR>" when the search fails.
    std::vector<std::string> list(const std::string& pattern, uint8_t attributes) {
        ::DosFind find;
        DosFindEntry e;
        DosError err = DosError::NONE;
        std::vector<std::string> out;
        // A failed search becomes a one-element list holding the error name, so errors and results
        // compare in the same vector.
        if (!dos_find_first(drives, pattern, attributes, &find, &e, &err))
            return {"<" + std::string(dos_error_name(err)) + ">"};
        // A do-while is used because dos_find_first has already filled e with the first match.
        do {
            out.push_back(e.name + ((e.attributes & DOS_ATTR_DIRECTORY) ? "/" : ""));
        } while (dos_find_next(&find, &e));
        return out;
    }
};

TEST_F(DosFind, ListsWhatMatches) {
    using V = std::vector<std::string>;
    struct Case {
        std::string pattern;
        uint8_t attributes;
        V expect;
    };
    // Entries come in byte order, so upper-case names come before lower-case ones. DOS_ATTR_SYSTEM
    // alone leaves out directories and hidden names, while DOS_ATTR_DIRECTORY adds directories to
    // the files. The "." and ".." entries appear only below a drive's root, and a bare root
    // pattern finds nothing.
    const Case cases[] = {
        {"D:\\*.bio", DOS_ATTR_SYSTEM, V{"IMAGE2.BIO", "image.bio"}},
        {"d:\\*.*", DOS_ATTR_SYSTEM, V{"IMAGE2.BIO", "image.bio", "noext", "readme.txt"}},
        // A directory search returns files too; the root of a drive has no "." or "..".
        {"D:\\*.*", DOS_ATTR_DIRECTORY, V{"Empty.Dir/", "IMAGE2.BIO", "Sub/", "image.bio", "noext",
                                         "readme.txt"}},
        {"D:\\*.bio", DOS_ATTR_HIDDEN, V{".hidden.bio", "IMAGE2.BIO", "image.bio"}},
        {"D:\\SUB\\*.*", DOS_ATTR_DIRECTORY, V{"./", "../", "inner.bio"}},
        {"D:\\sub\\*.bio", DOS_ATTR_DIRECTORY, V{"inner.bio"}},
        {"D:\\Empty.Dir\\*.*", DOS_ATTR_SYSTEM, V{"<FILE_NOT_FOUND>"}},
        {"D:\\Empty.Dir\\*.*", DOS_ATTR_DIRECTORY, V{"./", "../"}},
        {"D:\\*.usr", DOS_ATTR_SYSTEM, V{"<FILE_NOT_FOUND>"}},
        {"D:\\NOPE\\*.*", DOS_ATTR_SYSTEM, V{"<PATH_NOT_FOUND>"}},
        {"D:\\", DOS_ATTR_SYSTEM, V{"<FILE_NOT_FOUND>"}},
        {"A:\\*.*", DOS_ATTR_SYSTEM, V{"<NOT_READY>"}},
        {"D:IMAGE?.BIO", DOS_ATTR_SYSTEM, V{"IMAGE2.BIO", "image.bio"}},
    };
    for (const Case& c : cases) EXPECT_EQ(list(c.pattern, c.attributes), c.expect) << c.pattern;
}

// Once the current directory is D:\SUB, a pattern with no drive or root is looked up there, and
// ".." reaches the drive's root.
TEST_F(DosFind, RelativePatternsUseTheCurrentDirectory) {
    DosError err;
    ASSERT_TRUE(dos_set_current_drive(drives, 'D'));
    ASSERT_TRUE(dos_set_current_dir(drives, "\\SUB", &err));
    EXPECT_EQ(list("*.BIO", DOS_ATTR_SYSTEM), std::vector<std::string>{"inner.bio"});
    EXPECT_EQ(list("..\\*.txt", DOS_ATTR_SYSTEM), std::vector<std::string>{"readme.txt"});
}

// Mode 0444 gives DOS_ATTR_READ_ONLY on top of DOS_ATTR_ARCHIVE. The entry carries the host's
// spelling of the name even though the pattern is in upper case. A pattern with no wildcards
// yields exactly one entry.
TEST_F(DosFind, EntriesCarrySizeAndReadOnly) {
    write_file(tmp.path + "/size.bio", std::string(300, 'z'));
    chmod((tmp.path + "/size.bio").c_str(), 0444);
    ::DosFind find;
    DosFindEntry e;
    DosError err;
    ASSERT_TRUE(dos_find_first(drives, "D:\\SIZE.BIO", DOS_ATTR_SYSTEM, &find, &e, &err));
    EXPECT_EQ(e.name, "size.bio");
    EXPECT_EQ(e.size, 300u);
    EXPECT_EQ(e.attributes, DOS_ATTR_ARCHIVE | DOS_ATTR_READ_ONLY);
    EXPECT_FALSE(dos_find_next(&find, &e));
}

}  // namespace
