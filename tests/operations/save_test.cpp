// Save: an area written as one FLASH Data File per 64 KB, chained by name.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "datafile/folder_listing.h"
#include "operations/op_memory.h"
#include "operations/save.h"
#include "operations_fixture.h"
#include "support/message_texts.h"
#include "screens/screen_ops.h"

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
    {"IMG.BI1 would name its second file IMG.BI1 again", 131072, "A:\\IMG.BI1", PLENTY,
     SCREEN_ACCEPT, SIZE_MAX, false, text::FILE_NOT_FOUND, 0, {}},
    // The fifteenth file, ABCDEFGHI.BI>, still fits the 15 characters of a next file
    // name; the sixteenth, ABCDEFGHI.BIO.0F, does not.
    {"a name too long for the hexadecimal suffix of the sixteenth file", 16 * 65536,
     "A:\\ABCDEFGHI.BIO", PLENTY, SCREEN_ACCEPT, SIZE_MAX, false, text::FILE_NOT_FOUND, 0, {}},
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
    save_hooks().free_space = fake_free_space;
    for (const auto& c : SAVE_CASES) {
        SCOPED_TRACE(c.what);
        screens_script_reset();
        fs::remove_all(a_dir);
        fs::create_directories(a_dir);
        FakeArea area;
        area.flash = pattern_bytes(c.area_size, 5);
        set_areas({area});
        fake_flash().read_fails = c.read_fails;
        op_memory().largest_block = c.largest_block;
        g_free_space = c.free_space;
        screens_script().area_answers = {0};
        screens_script().save_answers = {{SCREEN_ACCEPT, c.chosen}};
        screens_script().info_answers = {{c.info_answer, "Saved title"}};

        save_area();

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
            EXPECT_EQ(messages[0].kind, MSG_ERROR);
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

    const int reads_before = folder_listing_reads();
    save_area();

    EXPECT_TRUE(screen_messages().empty());
    // Every member is a new name: the folder is read once for the whole chain,
    // not once per member.
    EXPECT_EQ(folder_listing_reads() - reads_before, 1);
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
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, "A:\\IMG.BIO"}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "Saved title"}};
    save_area();
    EXPECT_TRUE(screen_messages().empty());
    EXPECT_EQ(folder_names(a_dir), (std::vector<std::string>{"IMG.BI2", "Img.Bi1", "img.bio"}));
    expect_file({"img.bio", 0, 65536, false, "IMG.BI1"}, area.flash, 3 * 65536);
    expect_file({"Img.Bi1", 65536, 65536, false, "IMG.BI2"}, area.flash, 3 * 65536);
    expect_file({"IMG.BI2", 2 * 65536, 65536, true, ""}, area.flash, 3 * 65536);
}

// A disk that fills up while a file is written: one message, the disk-space
// message, and the file as far as it got. The file-size limit of the process
// stands in for the full disk.
TEST_F(SaveTest, FullDiskWhileWritingIsReported) {
    FakeArea area;
    area.flash = pattern_bytes(131072, 7);
    set_areas({area});
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, "A:\\IMG.BIO"}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "Saved title"}};

    struct rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 128 + 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    save_area();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);

    auto messages = screen_calls(ScreenOp::MESSAGE_BOX);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text::DISK_SPACE);
    EXPECT_FALSE(messages[0].wait_was_open);
    EXPECT_EQ(folder_names(a_dir), std::vector<std::string>{"IMG.BIO"});
    EXPECT_EQ(fs::file_size(a_dir + "/IMG.BIO"), 128u + 1000);
    EXPECT_EQ(fake_flash().reads.size(), 1u);
}

// A member that cannot be created in the middle of a chain: the files before it
// stay complete, nothing after it is read.
TEST_F(SaveTest, FailureInTheMiddleKeepsTheFilesBefore) {
    FakeArea area;
    area.flash = pattern_bytes(196608, 8);
    set_areas({area});
    fs::create_directories(a_dir + "/IMG.BI1");   // a directory where the second file goes
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, "A:\\IMG.BIO"}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "Saved title"}};
    save_area();
    EXPECT_EQ(screen_messages(), std::vector<std::string>{text::FILE_NOT_FOUND});
    expect_file({"IMG.BIO", 0, 65536, false, "IMG.BI1"}, area.flash, 196608);
    EXPECT_FALSE(fs::exists(a_dir + "/IMG.BI2"));
    EXPECT_EQ(fake_flash().reads.size(), 2u);
}

}  // namespace
