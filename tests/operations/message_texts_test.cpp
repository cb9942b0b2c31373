// The program's message constants against the texts written out by hand in
// support/message_texts.h, so that a text no behaviour test reaches cannot drift
// either.
#include <gtest/gtest.h>

#include "datafile/datafile_messages.h"
#include "operations/operation_messages.h"
#include "operations/prepare_programming.h"
#include "support/message_texts.h"

namespace {

// Pairs each program constant with its hand-written copy; what names the row in a failure message,
// since the texts alone may not show which row failed.
struct TextRow {
    const char* what;
    const char* program;   // the program's constant
    const char* written;   // the text as written out for the tests
};

TEST(MessageTexts, ProgramConstantsMatchTheWrittenTexts) {
    // Data File texts come from datafile_message by code, the check-status texts from
    // check_status_message with false as its second argument. Status 4 expects the invalid-type
    // text, so it must keep the same wording as DFM_INVALID_TYPE.
    const TextRow rows[] = {
        {"not a FLASH file", datafile_message(DFM_NOT_FLASH_FILE), text::NOT_FLASH_FILE},
        {"invalid type", datafile_message(DFM_INVALID_TYPE), text::INVALID_TYPE},
        {"not a first file", datafile_message(DFM_NOT_FIRST_FILE), text::NOT_FIRST_FILE},
        {"chain file missing", datafile_message(DFM_CHAIN_FILE_MISSING), text::CHAIN_FILE_MISSING},
        {"chain file invalid", datafile_message(DFM_CHAIN_FILE_INVALID), text::CHAIN_FILE_INVALID},
        {"no memory", datafile_message(DFM_NO_MEMORY), text::NO_MEMORY},
        {"file not found", datafile_message(DFM_FILE_NOT_FOUND), text::FILE_NOT_FOUND},
        {"invalid length", datafile_message(DFM_INVALID_LENGTH), text::INVALID_LENGTH},
        {"read failed", MSG_READ_FAILED, text::READ_FAILED},
        {"verify failed", MSG_VERIFY_FAILED, text::VERIFY_FAILED},
        {"verify passed", MSG_VERIFY_PASSED, text::VERIFY_PASSED},
        {"disk space", MSG_DISK_SPACE, text::DISK_SPACE},
        {"save: a directory", MSG_SAVE_NAME_IS_FOLDER, text::SAVE_NAME_IS_FOLDER},
        {"save: too long for a chain", MSG_SAVE_NAME_TOO_LONG, text::SAVE_NAME_TOO_LONG},
        {"save: a machine file", MSG_SAVE_MACHINE_FILE, text::SAVE_MACHINE_FILE},
        {"check status 1", check_status_message(1, false), text::CHECK_NOT_FOR_SYSTEM},
        {"check status 2", check_status_message(2, false), text::CHECK_WRONG_VERSION},
        {"check status 3", check_status_message(3, false), text::CHECK_SIZE_OR_ADDRESS},
        {"check status 4", check_status_message(4, false), text::INVALID_TYPE},
        {"check status 5", check_status_message(5, false), text::CHECK_VIDEO_CONFLICT},
        {"reservation", MSG_RESERVE_FAILED, text::RESERVE_FAILED},
        {"erase", MSG_ERASE_FAILED, text::ERASE_FAILED},
        {"program verify", MSG_PROGRAM_VERIFY_FAILED, text::PROGRAM_VERIFY_FAILED},
        {"program", MSG_PROGRAM_FAILED, text::PROGRAM_FAILED},
        {"update done", MSG_UPDATE_DONE, text::UPDATE_DONE},
        {"update done, re-boot", MSG_UPDATE_DONE_REBOOT, text::UPDATE_DONE_REBOOT},
    };
    for (const TextRow& r : rows) {
        // ASSERT, not EXPECT: a null constant ends the test with the row named instead of reaching
        // EXPECT_STREQ with null. Any rows after it go unchecked.
        ASSERT_NE(r.program, nullptr) << r.what;
        // EXPECT_STREQ compares contents, not pointers, so the two sides may be separate copies. A
        // mismatch is reported and the loop goes on, so one run lists every drifted text.
        EXPECT_STREQ(r.program, r.written) << r.what;
    }
}

}  // namespace
