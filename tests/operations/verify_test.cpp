// Verify: a file or chain against the area parts its headers name.
#include <gtest/gtest.h>

#include <filesystem>

#include "bios/area_table.h"
#include "operations/verify.h"
#include "operations_fixture.h"
#include "support/allocation_failure.h"
#include "support/message_texts.h"

namespace {

// One row of the verify table: the area, the path chosen, how the files are changed, and the
// expected message and BIOS reads.
struct VerifyCase {
    const char* what;
    uint32_t area_size;
    bool whole_image;
    const char* chosen;
    // The files are built from the area's own bytes, so a row that changes nothing must pass.
    void (*alter)(std::vector<TestFile>& files);   // how the files differ from the area
    int16_t kind;                                  // of the one message
    // 0 is used for kind when there is no message.
    const char* message;                           // null: no message at all
    // An empty list means the run ended before any read.
    std::vector<uint32_t> reads;                   // data_offset of every BIOS read
};


// A read is made for each file before its data is compared, so a difference or a failed chain
// stops the reads. For example, a difference in the second file gives reads at 0 and 65536 only.
const VerifyCase VERIFY_CASES[] = {
    {"equal single file", 65536, false, "C:\\IMG.BIO", [](auto&) {}, BOX_MESSAGE,
     text::VERIFY_PASSED, {0}},
    {"one byte differs", 65536, false, "C:\\IMG.BIO", [](auto& f) { f[0].data[30000] ^= 1; },
     BOX_ERROR, text::VERIFY_FAILED, {0}},
    {"last byte differs", 65536, false, "C:\\IMG.BIO", [](auto& f) { f[0].data.back() ^= 0x80; },
     BOX_ERROR, text::VERIFY_FAILED, {0}},
    {"three-file chain equal", 196608, false, "C:\\IMG.BIO", [](auto&) {}, BOX_MESSAGE,
     text::VERIFY_PASSED, {0, 65536, 131072}},
    {"difference in the second file ends the chain", 196608, false, "C:\\IMG.BIO",
     [](auto& f) { f[1].data[5] ^= 1; }, BOX_ERROR, text::VERIFY_FAILED, {0, 65536}},
    {"second file chosen: no first-file test, on to the end", 196608, false, "C:\\img.bi1",
     [](auto&) {}, BOX_MESSAGE, text::VERIFY_PASSED, {65536, 131072}},
    {"whole-image chain without its third file", 196608, true, "C:\\IMG.BIO",
     [](auto& f) { f[2].skip = true; }, BOX_ERROR, text::FILE_NOT_FOUND, {0, 65536}},
    {"file-by-file chain without its third file", 196608, false, "C:\\IMG.BIO",
     [](auto& f) { f[2].skip = true; }, BOX_ERROR, text::CHAIN_FILE_MISSING, {}},
    {"wrong identifier", 65536, false, "C:\\IMG.BIO", [](auto& f) { f[0].identifier = "FLASK"; },
     BOX_ERROR, text::NOT_FLASH_FILE, {}},
    {"type of another area", 65536, false, "C:\\IMG.BIO", [](auto& f) { f[0].type = 3; },
     BOX_ERROR, text::INVALID_TYPE, {}},
    {"shorter than a header: silent", 65536, false, "C:\\IMG.BIO",
     [](auto& f) { f[0].keep = 100; }, 0, nullptr, {}},
    {"chosen file missing", 65536, false, "C:\\NONE.BIO", [](auto&) {}, BOX_ERROR,
     text::FILE_NOT_FOUND, {}},
    // A file cut short holds area bytes that were never compared: never a pass.
    {"fewer data bytes than data_length", 65536, false, "C:\\IMG.BIO",
     [](auto& f) { f[0].data.resize(1000); }, BOX_ERROR, text::INVALID_LENGTH, {}},
    {"a header and no data", 65536, false, "C:\\IMG.BIO", [](auto& f) { f[0].data.clear(); },
     BOX_ERROR, text::INVALID_LENGTH, {}},
    {"whole-image chain whose second file was cut short", 196608, true, "C:\\IMG.BIO",
     [](auto& f) { f[1].data.resize(40000); }, BOX_ERROR, text::INVALID_LENGTH, {0}},
    {"file-by-file chain whose last file was cut short", 196608, false, "C:\\IMG.BIO",
     [](auto& f) { f[2].data.resize(16); }, BOX_ERROR, text::INVALID_LENGTH, {0, 65536}},
    {"data past data_length is a difference", 4096, false, "C:\\IMG.BIO",
     [](auto& f) { f[0].data.resize(4112, 0); }, BOX_ERROR, text::VERIFY_FAILED, {0}},
    {"data_length beyond the area buffer", 131072, true, "C:\\IMG.BIO",
     [](auto& f) {
         // The first file names all 131072 bytes and ends the chain, which the area buffer cannot
         // take, so no read is made.
         f[0].length = 131072;
         f[0].last = true;
     },
     BOX_ERROR, text::INVALID_LENGTH, {}},
    {"a chain that names its first file again", 131072, true, "C:\\IMG.BIO",
     [](auto& f) {
         // The second file points back to the first, so both are read before CHAIN_FILE_INVALID.
         f[1].last = false;
         f[1].next = "IMG.BIO";
     },
     BOX_ERROR, text::CHAIN_FILE_INVALID, {0, 65536}},
};

class VerifyTest : public OperationsTest {};

// Each row sets up a fresh area and files and checks the dialog filter, the message box and the
// offsets read.
TEST_F(VerifyTest, Cases) {
    for (const auto& c : VERIFY_CASES) {
        SCOPED_TRACE(c.what);
        screens_script_reset();
        FakeArea area;
        area.whole_image = c.whole_image;
        area.flash = pattern_bytes(c.area_size, 1);
        set_areas({area});
        // The reads of earlier rows are cleared so that only this row's reads are compared.
        fake_flash().reads.clear();
        std::vector<TestFile> files = chain_files("IMG.BIO", 1, area.flash);
        c.alter(files);
        write_files(c_dir, files);
        screens_script().area_answers = {0};
        screens_script().open_answers = {{SCREEN_ACCEPT, c.chosen}};

        verify_area(ctx);

        auto dialogs = screen_calls(ScreenOp::OPEN_FILE_DIALOG);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].text, "*.bio");
        auto boxes = screen_calls(ScreenOp::MESSAGE_BOX);
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].kind, c.kind);
            EXPECT_FALSE(boxes[0].wait_was_open);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_FALSE(screens_script().wait_is_open);
        std::vector<uint32_t> reads;
        // Each read is recorded by the data offset in its header.
        for (const auto& r : fake_flash().reads) reads.push_back(header_data_offset(r));
        EXPECT_EQ(reads, c.reads);
        // The directory is emptied at the end of each row, so a file skipped by the next row
        // cannot be found there.
        std::filesystem::remove_all(c_dir);
        std::filesystem::create_directories(c_dir);
    }
}

// A type 3 area offers every file, and no read is made when the dialog ends without a file.
TEST_F(VerifyTest, NonBiosAreaOffersEveryFile) {
    FakeArea area;
    area.type = 3;
    area.flash = pattern_bytes(4096, 2);
    set_areas({area});
    screens_script().area_answers = {0};
    verify_area(ctx);   // the dialog is cancelled
    auto dialogs = screen_calls(ScreenOp::OPEN_FILE_DIALOG);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "*.*");
    EXPECT_TRUE(fake_flash().reads.empty());
}

// Each case ends before the first BIOS read, and none opens a wait window.
TEST_F(VerifyTest, CancelsAndNoMemoryEndBeforeAnyRead) {
    struct Case {
        const char* what;
        int16_t area_answer;
        int16_t dialog_answer;
        size_t largest_block;
        const char* message;
        int dialogs;
    };
    // A largest block of 65535 bytes is one byte short of the 65536-byte area, so the area buffer
    // cannot be had.
    const Case cases[] = {
        {"Return to Main Menu (n + 1)", 2, SCREEN_ACCEPT, SIZE_MAX, nullptr, 0},
        {"dialog cancelled", 0, SCREEN_CANCEL, SIZE_MAX, nullptr, 1},
        {"no memory for the area buffer", 0, SCREEN_ACCEPT, 65535, text::NO_MEMORY, 1},
    };
    FakeArea area;
    area.flash = pattern_bytes(65536, 3);
    set_areas({area});
    write_files(c_dir, chain_files("IMG.BIO", 1, area.flash));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screens_script_reset();
        limit_largest_block(c.largest_block);
        screens_script().area_answers = {c.area_answer};
        screens_script().open_answers = {{c.dialog_answer, "C:\\IMG.BIO"}};
        verify_area(ctx);
        EXPECT_EQ(screen_call_count(ScreenOp::OPEN_FILE_DIALOG), c.dialogs);
        EXPECT_EQ(screen_call_count(ScreenOp::WAIT_OPEN), 0);
        auto messages = screen_messages();
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message}
                                      : std::vector<std::string>{});
        EXPECT_TRUE(fake_flash().reads.empty());
    }
}

// A failing read must give READ_FAILED and leave no wait window open.
TEST_F(VerifyTest, ReadFailureIsReported) {
    FakeArea area;
    area.flash = pattern_bytes(65536, 4);
    set_areas({area});
    write_files(c_dir, chain_files("IMG.BIO", 1, area.flash));
    fake_flash().read_fails = true;
    screens_script().area_answers = {0};
    screens_script().open_answers = {{SCREEN_ACCEPT, "C:\\IMG.BIO"}};
    verify_area(ctx);
    EXPECT_EQ(screen_messages(), std::vector<std::string>{text::READ_FAILED});
    EXPECT_FALSE(screens_script().wait_is_open);
}

}  // namespace
