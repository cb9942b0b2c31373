// What an operation tells of the FLASH Data File readers' answers: one error,
// the wait window closed before it, the wait window taken down once a
// file-by-file chain has been walked, and in automatic mode the alarm with
// nothing left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "bios/area_table.h"
#include "datafile/load_image.h"
#include "operations/datafile_reads.h"
#include "operations_fixture.h"
#include "support/message_texts.h"

namespace {

class DatafileReadsTest : public OperationsTest {};

TEST_F(DatafileReadsTest, WaitWindowClosesBeforeTheMessageAndAfterAWalk) {
    struct Case {
        const char* label;
        size_t files_written;        // of a three-file chain
        bool whole_image;
        std::vector<ScreenOp> calls;
        const char* message;         // null: loaded
    };
    const Case cases[] = {
        {"failure", 2, false, {ScreenOp::WAIT_CLOSE, ScreenOp::MESSAGE_BOX}, text::CHAIN_FILE_MISSING},
        // The walk closes the window when it reaches the last file.
        {"walked chain", 3, false, {ScreenOp::WAIT_CLOSE}, nullptr},
        // A whole image is read as one: its loader walks no chain of its own.
        {"whole image", 3, true, {}, nullptr},
    };
    const std::vector<uint8_t> data = pattern_bytes(196608, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(c_dir);
        std::filesystem::create_directories(c_dir);
        std::vector<TestFile> files = chain_files("IMG.BIO", 1, data);
        for (size_t k = c.files_written; k < files.size(); ++k) files[k].skip = true;
        write_files(c_dir, files);
        set_areas({FakeArea{1, "System BIOS", true, false, c.whole_image, data}});
        screens_script_reset();
        ctx.prompts->wait_open();
        screens_script().calls.clear();

        ImageBuffer image;
        OpenChain chain;
        const bool ok = op_load_image(ctx, "C:\\IMG.BIO", true, ctx.areas.areas[0], true, &image, &chain);

        EXPECT_EQ(ok, c.message == nullptr);
        std::vector<ScreenOp> ops;
        for (const ScreenCall& call : screens_script().calls) ops.push_back(call.op);
        ASSERT_EQ(ops, c.calls);
        for (const ScreenCall& call : screen_calls(ScreenOp::MESSAGE_BOX)) {
            ASSERT_NE(c.message, nullptr) << "a message where none was expected: " << call.text;
            EXPECT_FALSE(call.wait_was_open);
            EXPECT_EQ(call.kind, BOX_ERROR);
            EXPECT_EQ(call.text, c.message);
        }
    }
}

TEST_F(DatafileReadsTest, AutomaticModeSoundsTheAlarmWithNothingLeftBehind) {
    std::vector<TestFile> files = chain_files("IMG.BIO", 1, pattern_bytes(131072, 4));
    files[1].skip = true;
    write_files(c_dir, files);
    set_areas({FakeArea{1, "System BIOS", true, false, true, pattern_bytes(131072, 5)}});
    const int fds = open_fd_count();
    ImageBuffer image;
    OpenChain chain;
    try {
        op_load_image(automatic_ctx(), "C:\\IMG.BIO", true, ctx.areas.areas[0], false, &image, &chain);
        FAIL() << "the alarm did not sound";
    } catch (const AlarmSounded& a) {
        EXPECT_EQ(a.reason, text::CHAIN_FILE_MISSING);
    }
    EXPECT_FALSE(image);
    EXPECT_TRUE(chain.members.empty());
    EXPECT_EQ(open_fd_count(), fds);
    EXPECT_EQ(screen_messages(), std::vector<std::string>{text::CHAIN_FILE_MISSING});
    EXPECT_EQ(events().back().rfind("alarm", 0), 0u) << events().back();
}

}  // namespace
