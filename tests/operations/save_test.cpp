// Save: an area written as one FLASH Data File per 64 KB, chained by name.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "datafile/drive_table.h"
#include "datafile/file_replace.h"
#include "datafile/folder_listing.h"
#include "operations/save.h"
#include "operations_fixture.h"
#include "support/allocation_failure.h"
#include "support/message_texts.h"
#include "support/without_rights.h"

namespace fs = std::filesystem;

namespace {

struct SavedFile {
    const char* host_name;
    uint32_t offset;
    uint32_t length;
    bool last;
    const char* next;
};

struct SaveCase {
    const char* what;
    uint32_t area_size;
    const char* chosen;
    uint64_t free_space;        // what the drive reports
    int16_t info_answer;
    size_t largest_block;
    bool read_fails;
    const char* message;        // the one message, or null
    int info_dialogs;
    std::vector<SavedFile> files;   // every file in the folder afterwards, in name order
};

constexpr uint64_t PLENTY = uint64_t(1) << 40;

const SaveCase SAVE_CASES[] = {
    {"two-file chain", 131072, "A:\\IMG.BIO", PLENTY, SCREEN_ACCEPT, SIZE_MAX, false, nullptr, 1,
     {{"IMG.BI1", 65536, 65536, true, ""}, {"IMG.BIO", 0, 65536, false, "IMG.BI1"}}},
    {"exactly the needed space is enough", 131072, "A:\\IMG.BIO", 131328, SCREEN_ACCEPT, SIZE_MAX,
     false, nullptr, 1,
     {{"IMG.BI1", 65536, 65536, true, ""}, {"IMG.BIO", 0, 65536, false, "IMG.BI1"}}},
    {"one byte less is refused before anything is read", 131072, "A:\\IMG.BIO", 131327,
     SCREEN_ACCEPT, SIZE_MAX, false, text::DISK_SPACE, 0, {}},
    {"one file of 64 KB", 65536, "A:\\ONE.BIO", PLENTY, SCREEN_ACCEPT, SIZE_MAX, false, nullptr, 1,
     {{"ONE.BIO", 0, 65536, true, ""}}},
    {"16 bytes past 64 KB make a second file", 65552, "A:\\IMG.BIO", PLENTY, SCREEN_ACCEPT,
     SIZE_MAX, false, nullptr, 1,
     {{"IMG.BI1", 65536, 16, true, ""}, {"IMG.BIO", 0, 65536, false, "IMG.BI1"}}},
    {"no extension", 196608, "A:\\TEST", PLENTY, SCREEN_ACCEPT, SIZE_MAX, false, nullptr, 1,
     {{"TEST", 0, 65536, false, "TEST.001"},
      {"TEST.001", 65536, 65536, false, "TEST.002"},
      {"TEST.002", 131072, 65536, true, ""}}},
    {"empty area writes nothing after the dialog", 0, "A:\\IMG.BIO", PLENTY, SCREEN_ACCEPT,
     SIZE_MAX, false, nullptr, 1, {}},
    {"information dialog cancelled", 131072, "A:\\IMG.BIO", PLENTY, SCREEN_CANCEL, SIZE_MAX, false,
     nullptr, 1, {}},
    {"no memory for the image buffer", 131072, "A:\\IMG.BIO", PLENTY, SCREEN_ACCEPT, 65791, false,
     text::NO_MEMORY, 0, {}},
    {"BIOS read fails", 131072, "A:\\IMG.BIO", PLENTY, SCREEN_ACCEPT, SIZE_MAX, true,
     text::READ_FAILED, 1, {}},
    {"directory missing", 65536, "A:\\NODIR\\IMG.BIO", PLENTY, SCREEN_ACCEPT, SIZE_MAX, false,
     text::FILE_NOT_FOUND, 1, {}},
};

uint64_t g_free_space = 0;
bool fake_free_space(char, uint64_t* bytes) {
    *bytes = g_free_space;
    return true;
}

std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The file holds exactly these bytes; a failure names the file, not every byte.
::testing::AssertionResult holds(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (read_bytes(path) == bytes) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " changed";
}

class SaveTest : public OperationsTest {
protected:
    void expect_file(const SavedFile& f, const std::vector<uint8_t>& flash, uint32_t area_size) {
        SCOPED_TRACE(f.host_name);
        std::vector<uint8_t> bytes = read_bytes(a_dir + "/" + f.host_name);
        ASSERT_EQ(bytes.size(), 128u + f.length);
        FlashFileHeader h;
        std::memcpy(&h, bytes.data(), 128);
        EXPECT_EQ(std::string(h.title), "Saved title");
        EXPECT_EQ(std::string(h.timestamp), "01/02/03-04:05");
        EXPECT_EQ(h.area_type, 1);
        EXPECT_EQ(h.image_type, 1);
        EXPECT_EQ(header_area_size(h), area_size);
        EXPECT_EQ(std::string(h.area_name), "System BIOS");
        EXPECT_EQ(header_data_offset(h), f.offset);
        EXPECT_EQ(header_data_length(h), f.length);
        EXPECT_EQ(h.last_file, f.last ? 0xFF : 0);
        EXPECT_EQ(std::memcmp(h.identifier, "FLASH\0", 6), 0);
        EXPECT_EQ(std::string(h.next_file_name), f.next);
        EXPECT_TRUE(std::equal(bytes.begin() + 128, bytes.end(), flash.begin() + f.offset));
    }
};

TEST_F(SaveTest, Cases) {
    ctx.free_space = fake_free_space;
    for (const auto& c : SAVE_CASES) {
        SCOPED_TRACE(c.what);
        screens_script_reset();
        fs::remove_all(a_dir);
        fs::create_directories(a_dir);
        FakeArea area;
        area.flash = pattern_bytes(c.area_size, 5);
        set_areas({area});
        fake_flash().read_fails = c.read_fails;
        limit_largest_block(c.largest_block);
        g_free_space = c.free_space;
        screens_script().area_answers = {0};
        screens_script().save_answers = {{SCREEN_ACCEPT, c.chosen}};
        screens_script().info_answers = {{c.info_answer, "Saved title"}};

        save_area(ctx);

        auto dialogs = screen_calls(ScreenOp::SAVE_FILE_DIALOG);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].text, "*.bio");
        auto info = screen_calls(ScreenOp::IMAGE_INFO_DIALOG);
        ASSERT_EQ(int(info.size()), c.info_dialogs);
        if (!info.empty()) {
            const uint32_t n = c.area_size / 65536 + (c.area_size % 65536 ? 1 : 0);
            EXPECT_EQ(info[0].count, int16_t(n));
            const std::string chosen = c.chosen;
            EXPECT_EQ(info[0].text, chosen.substr(chosen.rfind('\\') + 1));
            EXPECT_EQ(info[0].header.last_file, n <= 1 ? 0xFF : 0);
        }
        auto messages = screen_calls(ScreenOp::MESSAGE_BOX);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, c.message);
            EXPECT_EQ(messages[0].kind, BOX_ERROR);
            EXPECT_FALSE(messages[0].wait_was_open);
        } else {
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_FALSE(screens_script().wait_is_open);

        std::vector<std::string> expected_names;
        for (const auto& f : c.files) expected_names.push_back(f.host_name);
        EXPECT_EQ(folder_names(a_dir), expected_names);
        for (const auto& f : c.files) expect_file(f, area.flash, c.area_size);
    }
}

// 16 MB are one chain of 256 files. It is followed from the first file by the
// next file names: every member holds its 64 KB of the area and the right chain
// fields, the chain is the whole folder, and the names change from the extension
// digit to the hexadecimal suffix after the fourteenth following file.
TEST_F(SaveTest, SixteenMegabytesSaveAsOneChain) {
    constexpr uint32_t FILES = 256;
    constexpr uint32_t SIZE = FILES * 65536;
    FakeArea area;
    area.flash = pattern_bytes(SIZE, 9);
    set_areas({area});
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, "A:\\TEST.BIO"}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "Saved title"}};

    const int reads_before = drives.listings.reads;
    save_area(ctx);

    EXPECT_TRUE(screen_messages().empty());
    // Every member is a new name: the folder is read once when the dialog's
    // answer is checked and once for the writing, not once per member.
    EXPECT_EQ(drives.listings.reads - reads_before, 2);
    auto info = screen_calls(ScreenOp::IMAGE_INFO_DIALOG);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].count, int16_t(FILES));
    std::vector<std::string> chain;
    std::string name = "TEST.BIO";
    for (uint32_t k = 0; k < FILES; ++k) {
        SCOPED_TRACE(k);
        const std::vector<uint8_t> bytes = read_bytes(a_dir + "/" + name);
        ASSERT_GE(bytes.size(), sizeof(FlashFileHeader)) << name;
        chain.push_back(name);
        FlashFileHeader h;
        std::memcpy(&h, bytes.data(), sizeof h);
        const std::string next(h.next_file_name, strnlen(h.next_file_name, sizeof h.next_file_name));
        if (k + 1 < FILES) {
            EXPECT_FALSE(next.empty()) << name;
        }
        expect_file({name.c_str(), k * 65536, 65536, k + 1 == FILES, next.c_str()}, area.flash, SIZE);
        name = next;
    }
    const std::pair<uint32_t, const char*> spots[] = {
        {1, "TEST.BI1"}, {14, "TEST.BI>"}, {15, "TEST.BIO.0F"}, {16, "TEST.BIO.10"}, {255, "TEST.BIO.FF"}};
    for (const auto& [k, expected] : spots) EXPECT_EQ(chain[k], expected) << k;
    std::sort(chain.begin(), chain.end());
    EXPECT_EQ(chain, folder_names(a_dir));
}

// Existing files of the chain are replaced whatever their case, the first one
// and the following ones (found in the folder's listing held for the save).
TEST_F(SaveTest, ReplacesExistingFilesFoundInAnyCase) {
    FakeArea area;
    area.flash = pattern_bytes(3 * 65536, 6);
    set_areas({area});
    write_bytes(a_dir + "/img.bio", std::vector<uint8_t>(200000, 0x55));
    write_bytes(a_dir + "/Img.Bi1", std::vector<uint8_t>(10, 0x55));
    chmod((a_dir + "/img.bio").c_str(), 0640);
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, "A:\\IMG.BIO"}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "Saved title"}};
    save_area(ctx);
    EXPECT_TRUE(screen_messages().empty());
    EXPECT_EQ(folder_names(a_dir), (std::vector<std::string>{"IMG.BI2", "Img.Bi1", "img.bio"}));
    expect_file({"img.bio", 0, 65536, false, "IMG.BI1"}, area.flash, 3 * 65536);
    expect_file({"Img.Bi1", 65536, 65536, false, "IMG.BI2"}, area.flash, 3 * 65536);
    expect_file({"IMG.BI2", 2 * 65536, 65536, true, ""}, area.flash, 3 * 65536);
    // The new file keeps the rights of the one it replaced.
    EXPECT_EQ(fs::status(a_dir + "/img.bio").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A disk that fills up while the new files are written: one message, the
// disk-space message, and the old chain as it was, with nothing new beside it.
// The file-size limit of the process stands in for the full disk.
TEST_F(SaveTest, FullDiskWhileWritingKeepsTheOldChain) {
    FakeArea area;
    area.flash = pattern_bytes(131072, 7);
    set_areas({area});
    write_files(a_dir, chain_files("IMG.BIO", 1, pattern_bytes(131072, 2)));
    const std::vector<uint8_t> old_first = read_bytes(a_dir + "/IMG.BIO");
    const std::vector<uint8_t> old_second = read_bytes(a_dir + "/IMG.BI1");
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, "A:\\IMG.BIO"}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "Saved title"}};

    struct rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 128 + 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    save_area(ctx);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);

    auto messages = screen_calls(ScreenOp::MESSAGE_BOX);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text::DISK_SPACE);
    EXPECT_FALSE(messages[0].wait_was_open);
    EXPECT_EQ(folder_names(a_dir), (std::vector<std::string>{"IMG.BI1", "IMG.BIO"}));
    EXPECT_TRUE(holds(a_dir + "/IMG.BIO", old_first));
    EXPECT_TRUE(holds(a_dir + "/IMG.BI1", old_second));
    EXPECT_EQ(fake_flash().reads.size(), 1u);
}

int g_renames = 0;
int g_failing_rename = 0;
int rename_failing_once(const char* from, const char* to) {
    if (++g_renames == g_failing_rename) {
        errno = EIO;
        return -1;
    }
    return std::rename(from, to);
}

// A rename that fails while the new chain is put in place, at every step in
// turn (the two old files moved aside, the three new ones moved in): the old
// chain comes back whole under its own spellings, and nothing new or
// temporary is left.
TEST_F(SaveTest, FailedRenamePutsTheOldChainBack) {
    FakeArea area;
    area.flash = pattern_bytes(3 * 65536, 6);
    set_areas({area});
    const std::vector<uint8_t> old_first = pattern_bytes(1000, 1), old_second = pattern_bytes(2000, 2);
    ctx.rename = rename_failing_once;
    constexpr int RENAMES = 5;
    for (int failing = 1; failing <= RENAMES + 1; ++failing) {
        SCOPED_TRACE(failing);
        screens_script_reset();
        fs::remove_all(a_dir);
        fs::create_directories(a_dir);
        write_bytes(a_dir + "/img.bio", old_first);
        write_bytes(a_dir + "/Img.Bi1", old_second);
        screens_script().area_answers = {0};
        screens_script().save_answers = {{SCREEN_ACCEPT, "A:\\IMG.BIO"}};
        screens_script().info_answers = {{SCREEN_ACCEPT, "Saved title"}};
        g_renames = 0;
        g_failing_rename = failing;

        save_area(ctx);

        if (failing > RENAMES) {   // no rename failed: the save is done, in that many renames
            EXPECT_TRUE(screen_messages().empty());
            EXPECT_EQ(g_renames, RENAMES);
            EXPECT_EQ(folder_names(a_dir), (std::vector<std::string>{"IMG.BI2", "Img.Bi1", "img.bio"}));
            continue;
        }
        EXPECT_EQ(screen_messages(), std::vector<std::string>{text::FILE_NOT_FOUND});
        EXPECT_FALSE(screens_script().wait_is_open);
        EXPECT_EQ(folder_names(a_dir), (std::vector<std::string>{"Img.Bi1", "img.bio"}));
        EXPECT_TRUE(holds(a_dir + "/img.bio", old_first));
        EXPECT_TRUE(holds(a_dir + "/Img.Bi1", old_second));
    }
}

// An old member that may not be written (OLD.BI1 read-only) refuses the save
// before anything is written: both old files stay as they were. Permissions do
// not bind root, so the save runs in a child that has given its rights up; the
// folder and OLD.BIO are open to it, so that only OLD.BI1 stands in the way.
TEST_F(SaveTest, ReadOnlyOldMemberKeepsTheOldChain) {
    OpenTempDir drive;
    chmod(drive.path.c_str(), 0777);
    ASSERT_TRUE(drives_map(drives, 'D', drive.path));
    FakeArea area;
    area.flash = pattern_bytes(131072, 3);
    set_areas({area});
    write_files(drive.path, chain_files("OLD.BIO", 1, pattern_bytes(131072, 4)));
    chmod((drive.path + "/OLD.BIO").c_str(), 0666);
    chmod((drive.path + "/OLD.BI1").c_str(), 0444);
    const std::vector<uint8_t> old_first = read_bytes(drive.path + "/OLD.BIO");
    const std::vector<uint8_t> old_second = read_bytes(drive.path + "/OLD.BI1");
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, "D:\\OLD.BIO"}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "Saved title"}};

    const int status = exit_status_without_rights([&] {
        save_area(ctx);
        if (screen_messages() != std::vector<std::string>{text::FILE_NOT_FOUND}) return 1;
        return screen_call_count(ScreenOp::SAVE_FILE_DIALOG) == 2 ? 0 : 2;
    });

    EXPECT_EQ(status, 0) << "1: another message or none; 2: the dialog did not stay open; "
                         << RIGHTS_NOT_GIVEN_UP << ": rights not given up";
    EXPECT_EQ(folder_names(drive.path), (std::vector<std::string>{"OLD.BI1", "OLD.BIO"}));
    EXPECT_TRUE(holds(drive.path + "/OLD.BIO", old_first));
    EXPECT_TRUE(holds(drive.path + "/OLD.BI1", old_second));
}

// Names that cannot be saved to are refused while the file dialog stays open:
// the message, then the dialog again, which takes the next name (GOOD.BIO).
// The machine's own folder M, drive D:, holds its description, flash contents
// (bios.bin, user.bi1), event log and other files; its A/ folder is the
// diskette and none of them. E: is the folder above M, another way to M's files.
struct RefusalCase {
    const char* what;
    uint32_t area_size;
    const char* chosen;
    const char* message;   // null: the name is taken at once
};

const RefusalCase REFUSAL_CASES[] = {
    {"a directory named with a trailing backslash", 65536, "A:\\SV\\", text::SAVE_NAME_IS_FOLDER},
    {"a directory named without one", 65536, "A:\\sv", text::SAVE_NAME_IS_FOLDER},
    {"a new name with a trailing backslash", 65536, "A:\\NEW\\", text::SAVE_NAME_IS_FOLDER},
    {"the root of a drive", 65536, "A:\\", text::SAVE_NAME_IS_FOLDER},
    {"following names too long for the header", 131072, "A:\\averylongfilename.bio",
     text::SAVE_NAME_TOO_LONG},
    {"the same name for one file, which has no following name", 65536,
     "A:\\averylongfilename.bio", nullptr},
    // The fifteenth file, ABCDEFGHI.BI>, still fits the 15 characters of a next file
    // name; the sixteenth, ABCDEFGHI.BIO.0F, does not.
    {"the sixteenth file's hexadecimal suffix too long", 16 * 65536, "A:\\ABCDEFGHI.BIO",
     text::SAVE_NAME_TOO_LONG},
    {"IMG.BI1 would name its second file IMG.BI1 again", 131072, "A:\\IMG.BI1",
     text::FILE_NOT_FOUND},
    {"a following member is a directory", 196608, "A:\\DIR.BIO", text::FILE_NOT_FOUND},
    {"the machine's flash contents", 65536, "D:\\BIOS.BIN", text::SAVE_MACHINE_FILE},
    {"its description", 65536, "D:\\machine.toml", text::SAVE_MACHINE_FILE},
    {"its event log, through another drive", 65536, "E:\\M\\EVENTS.LOG", text::SAVE_MACHINE_FILE},
    {"any other file it keeps", 65536, "D:\\flashrom.log", text::SAVE_MACHINE_FILE},
    {"flash contents as a following member", 131072, "D:\\USER.BIO", text::SAVE_MACHINE_FILE},
    {"a hard link to flash contents", 65536, "A:\\LINKED.BIO", text::SAVE_MACHINE_FILE},
    {"a symbolic link to the description", 65536, "A:\\SYMLINK.BIO", text::SAVE_MACHINE_FILE},
    {"a new name in the machine's folder", 65536, "D:\\NEW.BIO", nullptr},
    {"a file on the machine's diskette", 65536, "D:\\A\\DISK.BIO", nullptr},
};

TEST_F(SaveTest, RefusedNamesKeepTheDialogOpen) {
    const std::string machine = tmp.path + "/M";
    fs::create_directories(machine + "/A");
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> own_files = {
        {"machine.toml", {'[', 's', ']'}}, {"bios.bin", pattern_bytes(4096, 1)},
        {"user.bi1", pattern_bytes(4096, 2)}, {"events.log", {'e', '\n'}},
        {"flashrom.log", {'f', '\n'}}};
    for (const auto& [name, bytes] : own_files) write_bytes(machine + "/" + name, bytes);
    write_bytes(machine + "/A/DISK.BIO", {1, 2, 3});
    set_machine_folder(machine);
    ASSERT_TRUE(drives_map(drives, 'D', machine));
    ASSERT_TRUE(drives_map(drives, 'E', tmp.path));

    for (const RefusalCase& c : REFUSAL_CASES) {
        SCOPED_TRACE(c.what);
        screens_script_reset();
        fs::remove_all(a_dir);
        fs::create_directories(a_dir + "/SV");
        fs::create_directories(a_dir + "/dir.bi2");
        fs::create_hard_link(machine + "/bios.bin", a_dir + "/linked.bio");
        fs::create_symlink(machine + "/machine.toml", a_dir + "/symlink.bio");
        FakeArea area;
        area.flash = pattern_bytes(c.area_size, 5);
        set_areas({area});
        screens_script().area_answers = {0};
        screens_script().save_answers = {{SCREEN_ACCEPT, c.chosen}, {SCREEN_ACCEPT, "A:\\GOOD.BIO"}};
        screens_script().info_answers = {{SCREEN_ACCEPT, "Saved title"}};

        save_area(ctx);

        std::vector<std::string> seen;
        for (const ScreenCall& call : screens_script().calls) {
            if (call.op == ScreenOp::SAVE_FILE_DIALOG) seen.push_back("dialog");
            if (call.op == ScreenOp::MESSAGE_BOX) seen.push_back(call.text);
            if (call.op == ScreenOp::IMAGE_INFO_DIALOG) seen.push_back("information: " + call.text);
        }
        const std::string chosen = c.chosen;
        const std::vector<std::string> expected =
            c.message ? std::vector<std::string>{"dialog", c.message, "dialog", "information: GOOD.BIO"}
                      : std::vector<std::string>{"dialog", "information: " + chosen.substr(chosen.rfind('\\') + 1)};
        EXPECT_EQ(seen, expected);
        if (c.message) {
            EXPECT_TRUE(fs::exists(a_dir + "/GOOD.BIO"));
        }
        for (const auto& [name, bytes] : own_files)
            EXPECT_TRUE(holds(machine + "/" + name, bytes));
    }
}

}  // namespace
