// load_image and check_header over small fixture chains: every damaged file,
// missing member, wrong type, short header and wrong length ends in exactly one
// message, with the image released and every file closed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "datafile/check_header.h"
#include "datafile/drive_table.h"
#include "datafile/load_image.h"
#include "datafile_fixture.h"
#include "support/allocation_failure.h"
#include "support/message_texts.h"
#include "support/without_rights.h"

namespace {

// LOADED is a null pointer, so a case expects success exactly when its expect field compares equal
// to it; any message text is a non-null pointer and never matches.
constexpr const char* LOADED = nullptr;

// One row of the load table: the files to write into a fresh folder mapped as D:, the area they
// are loaded for, the DOS path chosen, and either LOADED or the single message that must be shown.
struct LoadCase {
    const char* label;
    AreaRecord area;
    std::vector<FixtureFile> files;
    const char* path;
    const char* expect;        // LOADED or the message shown
    // Compared with image.data_bytes; for the whole-image chain this is 65536 + 65536 + 16 =
    // 131088, the data of all three members together.
    size_t expect_bytes = 0;   // data bytes behind the header when loaded
    // Turned off only in the row whose second member has its type and offset changed, where the
    // loaded bytes need not follow the area bytes from the first offset.
    bool contents = true;      // the data must be the area bytes from the first offset on
};

// The first argument of make_area matches the type the members carry in these rows, which is why a
// single file of type 2 gives INVALID_TYPE against SINGLE.
const AreaRecord SINGLE = make_area(1, 65536, false);
const AreaRecord BY_FILE = make_area(3, 196608, false);      // three files, loaded one by one
// The three-file chain written against BY_FILE_2 has one member more than this area holds, so the
// header walk refuses it as CHAIN_FILE_INVALID.
const AreaRecord BY_FILE_2 = make_area(3, 131072, false);    // room for two files only
// The 16 covers the third member built by member(2, 1, 16), whose data is only 16 bytes long.
const AreaRecord WHOLE = make_area(1, 131088, true);         // 65536 + 65536 + 16
// Room for two full members only, so a three-member whole-image chain is longer than the area.
const AreaRecord WHOLE_2 = make_area(1, 131072, true);
const AreaRecord WHOLE_1 = make_area(1, 65536, true);

// Fields in order are name, type, offset, length, last, next and extra: one type-1 file at offset
// 0 with 65536 data bytes, flagged last, with no next name; extra adds data bytes past the stated
// length (negative removes them).
FixtureFile single(int64_t extra = 0) { return {"TEST.BIO", 1, 0, 65536, 0xFF, "", extra}; }

// The members of a three-file chain TEST.BIO, TEST.BI1, TEST.BI2.
FixtureFile member(int k, uint8_t type, uint32_t last_length = 65536) {
    // Member k sits at offset k * 65536 and names member k + 1 as its next file; member(2, 1, 16)
    // therefore lies at 131072 with 16 data bytes and ends the chain.
    static const char* names[] = {"TEST.BIO", "TEST.BI1", "TEST.BI2"};
    FixtureFile s{names[k], type, uint32_t(k) * 65536, 65536, 0, k < 2 ? names[k + 1] : ""};
    if (k == 2) {
        s.last = 0xFF;
        s.length = last_length;
    }
    return s;
}

// Takes the file by value, applies the change to that copy and returns it, so a table row can
// alter one field inline while the base file stays as built.
template <typename F>
FixtureFile with(FixtureFile s, F change) {
    change(s);
    return s;
}

std::vector<LoadCase> load_cases() {
    using F = FixtureFile;
    // The rows pin down boundaries: 8 extra bytes still load 65536 bytes while 16 extra, 8 fewer
    // or 4096 extra fail on length; a header cut at 60 bytes is not a FLASH file while one cut at
    // 100 fails on length; a next name of 16 characters is refused while 15 loads.
    return {
        {"single file", SINGLE, {single()}, "D:\\TEST.BIO", LOADED, 65536},
        {"name in another case", SINGLE, {single()}, "d:\\test.bio", LOADED, 65536},
        {"sixth identifier byte set", SINGLE, {with(single(), [](F& s) { s.ident = "FLASHX"; })},
         "D:\\TEST.BIO", LOADED, 65536},
        {"identifier differs in its last letter", SINGLE,
         {with(single(), [](F& s) { s.ident = "FLASh"; })}, "D:\\TEST.BIO", text::NOT_FLASH_FILE},
        {"identifier differs in its first letter", SINGLE,
         {with(single(), [](F& s) { s.ident = "XLASH"; })}, "D:\\TEST.BIO", text::NOT_FLASH_FILE},
        {"header cut before the identifier", SINGLE,
         {with(single(), [](F& s) { s.size_cut = 60; })}, "D:\\TEST.BIO", text::NOT_FLASH_FILE},
        {"header cut after the identifier", SINGLE,
         {with(single(), [](F& s) { s.size_cut = 100; })}, "D:\\TEST.BIO", text::INVALID_LENGTH},
        {"empty file", SINGLE, {with(single(), [](F& s) { s.size_cut = 0; })}, "D:\\TEST.BIO",
         text::NOT_FLASH_FILE},
        {"type of another area", SINGLE, {with(single(), [](F& s) { s.type = 2; })},
         "D:\\TEST.BIO", text::INVALID_TYPE},
        {"offset 65536 as a first file", SINGLE,
         {with(single(), [](F& s) { s.offset = 65536; })}, "D:\\TEST.BIO", text::NOT_FIRST_FILE},
        {"16 bytes more data", SINGLE, {single(16)}, "D:\\TEST.BIO", text::INVALID_LENGTH},
        {"8 bytes less data", SINGLE, {single(-8)}, "D:\\TEST.BIO", text::INVALID_LENGTH},
        {"8 bytes more data (a partial record)", SINGLE, {single(8)}, "D:\\TEST.BIO", LOADED,
         65536},
        {"data length not a multiple of 16", make_area(1, 65528, false),
         {with(single(), [](F& s) { s.length = 65528; })}, "D:\\TEST.BIO", text::INVALID_LENGTH},
        {"more data than the buffer holds", SINGLE, {single(4096)}, "D:\\TEST.BIO",
         text::INVALID_LENGTH},
        {"chosen file missing", SINGLE, {}, "D:\\TEST.BIO", text::FILE_NOT_FOUND},
        {"a file where a directory should be", SINGLE, {single()}, "D:\\TEST.BIO\\X.BIO",
         text::FILE_NOT_FOUND},
        {"no diskette in A:", SINGLE, {single()}, "A:\\TEST.BIO", text::FILE_NOT_FOUND},
        {"unmapped drive", SINGLE, {single()}, "Q:\\TEST.BIO", text::FILE_NOT_FOUND},

        // A file-by-file chain: the header check walks it, the load takes the first file.
        {"three-file chain", BY_FILE, {member(0, 3), member(1, 3), member(2, 3)}, "D:\\TEST.BIO",
         LOADED, 65536},
        {"chain through a directory", BY_FILE,
         {with(member(0, 3), [](F& s) { s.name = "SUB/TEST.BIO"; }),
          with(member(1, 3), [](F& s) { s.name = "SUB/TEST.BI1"; }),
          with(member(2, 3), [](F& s) { s.name = "SUB/TEST.BI2"; })},
         "D:\\sub\\TEST.BIO", LOADED, 65536},
        {"third file missing", BY_FILE, {member(0, 3), member(1, 3)}, "D:\\TEST.BIO",
         text::CHAIN_FILE_MISSING},
        {"second file missing", BY_FILE, {member(0, 3), member(2, 3)}, "D:\\TEST.BIO",
         text::CHAIN_FILE_MISSING},
        {"third file not a FLASH file", BY_FILE,
         {member(0, 3), member(1, 3), with(member(2, 3), [](F& s) { s.ident = "FLESH"; })},
         "D:\\TEST.BIO", text::CHAIN_FILE_INVALID},
        {"third file's header cut before the identifier", BY_FILE,
         {member(0, 3), member(1, 3), with(member(2, 3), [](F& s) { s.size_cut = 60; })},
         "D:\\TEST.BIO", text::CHAIN_FILE_INVALID},
        {"following files' type, offset and length are not tested", BY_FILE,
         {member(0, 3), with(member(1, 3), [](F& s) { s.type = 9; s.offset = 7; s.extra = 5; }),
          with(member(2, 3), [](F& s) { s.length = 3; })},
         "D:\\TEST.BIO", LOADED, 65536},
        {"empty next name", BY_FILE, {with(member(0, 3), [](F& s) { s.next = ""; })},
         "D:\\TEST.BIO", text::CHAIN_FILE_MISSING},

        // Damaged chains must neither loop nor leave the first file's folder.
        {"file names itself", BY_FILE, {with(member(0, 3), [](F& s) { s.next = "TEST.BIO"; })},
         "D:\\TEST.BIO", text::CHAIN_FILE_INVALID},
        {"file names itself in another case", BY_FILE,
         {with(member(0, 3), [](F& s) { s.next = "test.bio"; })}, "D:\\TEST.BIO",
         text::CHAIN_FILE_INVALID},
        {"second file names the first", BY_FILE,
         {member(0, 3), with(member(1, 3), [](F& s) { s.next = "TEST.BIO"; })}, "D:\\TEST.BIO",
         text::CHAIN_FILE_INVALID},
        {"more files than the area holds", BY_FILE_2, {member(0, 3), member(1, 3), member(2, 3)},
         "D:\\TEST.BIO", text::CHAIN_FILE_INVALID},
        {"next name with a drive", BY_FILE,
         {with(member(0, 3), [](F& s) { s.next = "D:TEST.BI1"; }), member(1, 3), member(2, 3)},
         "D:\\TEST.BIO", text::CHAIN_FILE_INVALID},
        {"next name with a backslash", BY_FILE,
         {with(member(0, 3), [](F& s) { s.next = "SUB\\TEST.BI1"; }),
          with(member(1, 3), [](F& s) { s.name = "SUB/TEST.BI1"; s.next = "..\\TEST.BI2"; }),
          member(2, 3)},
         "D:\\TEST.BIO", text::CHAIN_FILE_INVALID},
        {"next name with a slash", BY_FILE,
         {with(member(0, 3), [](F& s) { s.next = "../TEST.BI1"; s.name = "SUB/TEST.BIO"; }),
          member(1, 3), member(2, 3)},
         "D:\\SUB\\TEST.BIO", text::CHAIN_FILE_INVALID},
        {"next name ..", BY_FILE, {with(member(0, 3), [](F& s) { s.next = ".."; })},
         "D:\\TEST.BIO", text::CHAIN_FILE_INVALID},
        {"next name fills its field", BY_FILE,
         {with(member(0, 3), [](F& s) { s.next = "ABCDEFGHIJKLMNOP"; }),
          with(member(2, 3), [](F& s) { s.name = "ABCDEFGHIJKLMNOP"; })},
         "D:\\TEST.BIO", text::CHAIN_FILE_INVALID},
        {"next name of 15 characters", BY_FILE,
         {with(member(0, 3), [](F& s) { s.next = "ABCDEFGHIJKLMNO"; }),
          with(member(2, 3), [](F& s) { s.name = "ABCDEFGHIJKLMNO"; })},
         "D:\\TEST.BIO", LOADED, 65536},

        // A whole-image area loads the whole chain behind the first header.
        {"whole-image chain", WHOLE, {member(0, 1), member(1, 1), member(2, 1, 16)},
         "D:\\TEST.BIO", LOADED, 131088},
        {"whole-image chain, following file of another type and offset", WHOLE,
         {member(0, 1), with(member(1, 1), [](F& s) { s.type = 7; s.offset = 0; }),
          member(2, 1, 16)},
         "D:\\TEST.BIO", LOADED, 131088, false},
        {"whole-image single file through a directory", WHOLE_1,
         {with(single(), [](F& s) { s.name = "SUB/ONE.BIO"; s.next = "NOPE.BIO"; })},
         "D:\\SUB\\ONE.BIO", LOADED, 65536},
        {"whole-image second file missing", WHOLE, {member(0, 1), member(2, 1, 16)},
         "D:\\TEST.BIO", text::CHAIN_FILE_MISSING},
        {"whole-image third file not a FLASH file", WHOLE,
         {member(0, 1), member(1, 1), with(member(2, 1, 16), [](F& s) { s.ident = "flash"; })},
         "D:\\TEST.BIO", text::CHAIN_FILE_INVALID},
        {"whole-image second file cut inside its header", WHOLE,
         {member(0, 1), with(member(1, 1), [](F& s) { s.size_cut = 100; }), member(2, 1, 16)},
         "D:\\TEST.BIO", text::INVALID_LENGTH},
        {"whole-image second file 16 bytes long", WHOLE,
         {member(0, 1), with(member(1, 1), [](F& s) { s.extra = 16; }), member(2, 1, 16)},
         "D:\\TEST.BIO", text::INVALID_LENGTH},
        {"whole-image last file 8 bytes short", WHOLE,
         {member(0, 1), member(1, 1), with(member(2, 1, 16), [](F& s) { s.extra = -8; })},
         "D:\\TEST.BIO", text::INVALID_LENGTH},
        {"whole-image first file too long", WHOLE,
         {with(member(0, 1), [](F& s) { s.extra = 32; }), member(1, 1), member(2, 1, 16)},
         "D:\\TEST.BIO", text::INVALID_LENGTH},
        {"whole-image chain that loops back", WHOLE,
         {member(0, 1), with(member(1, 1), [](F& s) { s.next = "TEST.BIO"; })}, "D:\\TEST.BIO",
         text::CHAIN_FILE_INVALID},
        {"whole-image chain longer than the area", WHOLE_2,
         {member(0, 1), member(1, 1), member(2, 1, 16)}, "D:\\TEST.BIO", text::CHAIN_FILE_INVALID},
    };
}

// Each test starts with D: mapped to its own temporary folder, no message recorded and every
// allocation succeeding; TearDown puts back allocations, the diskette and the alarm so one test's
// setting cannot reach the next.
class LoadImage : public ::testing::Test {
protected:
    TempDir tmp;
    DriveTable drives;
    void SetUp() override {
        drives = test_drive_d(tmp.path);
        told_reset();
        allocations_succeed();
    }
    void TearDown() override {
        allocations_succeed();
        install_diskette(nullptr);
        remove_throwing_alarm();
    }
};

TEST_F(LoadImage, CasesEndInOneMessageOrTheImage) {
    // Every case runs inside this one test, with SCOPED_TRACE naming the row in any failure.
    for (const LoadCase& c : load_cases()) {
        SCOPED_TRACE(c.label);
        // A fresh folder per case, with D: re-mapped to it, keeps one case's files from completing
        // or spoiling another case's chain.
        TempDir folder;
        drives = test_drive_d(folder.path);
        for (const FixtureFile& f : c.files) write_flash_file(folder.path, f);
        // Cleared after the files are written, so only messages from the load itself are counted.
        told_reset();
        // Counted just before the load, so any descriptor still open afterwards belongs to
        // load_and_tell.
        int fds = open_fd_count();

        ImageBuffer image;
        // Passing true requests a first load into an empty buffer; the reload test passes false to
        // reuse a held buffer.
        bool ok = load_and_tell(drives, c.path, true, c.area, &image);

        // Checked on success as well as on failure: a loaded image keeps bytes, never open files.
        EXPECT_EQ(open_fd_count(), fds) << "a file was left open";
        std::vector<std::string> messages = told();
        if (c.expect == LOADED) {
            ASSERT_TRUE(ok);
            // The streamed front() is only evaluated when the expectation fails, that is when
            // messages holds at least one entry.
            EXPECT_TRUE(messages.empty()) << messages.front();
            ASSERT_TRUE(image);
            // The capacity follows from the area alone, so a short single file still gets a buffer
            // sized for the whole area.
            EXPECT_EQ(image.capacity, image_buffer_capacity(c.area));
            EXPECT_EQ(image.data_bytes, c.expect_bytes);
            if (c.contents) {
                // The data lies behind a copy of the header in the buffer; byte i of it must equal
                // the area byte at the header's data offset plus i.
                uint32_t from = header_data_offset(*image.header());
                // Mismatches are counted rather than asserted per byte, so a bad load of 131088
                // bytes reports one failure instead of thousands.
                size_t bad = 0;
                for (size_t i = 0; i < c.expect_bytes; ++i)
                    bad += image.data()[FLASH_HEADER_SIZE + i] != area_byte(from + i);
                EXPECT_EQ(bad, 0u);
            }
        } else {
            EXPECT_FALSE(ok);
            // On failure the buffer must be released, so the ImageBuffer tests false.
            EXPECT_FALSE(image) << "the image buffer survived a failure";
            // Asserted first so that messages[0] is only read when exactly one message exists.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], c.expect);
        }
    }
}

TEST_F(LoadImage, DiskettePathLoadsOnceTheFolderExists) {
    std::string diskette = tmp.path + "/A";
    install_diskette(&diskette);
    ImageBuffer image;
    // Fails because the diskette folder is still empty; the following told_reset drops that
    // failure's message.
    EXPECT_FALSE(load_and_tell(drives, "A:\\BIOS.REC", true, SINGLE, &image));
    // Written in lower case and then loaded through the upper-case name, so this also shows that
    // the diskette drive matches names regardless of case.
    write_flash_file(diskette, with(single(), [](FixtureFile& s) { s.name = "bios.rec"; }));
    told_reset();
    EXPECT_TRUE(load_and_tell(drives, "A:\\BIOS.REC", true, SINGLE, &image));
    EXPECT_TRUE(told().empty());
}

TEST_F(LoadImage, ReloadUsesTheHeldBufferAndReleasesItOnFailure) {
    // Writes the three-file chain, each member holding its own 65536 bytes of the area.
    for (int k = 0; k < 3; ++k) write_flash_file(tmp.path, member(k, 3));
    // A fourth file whose header is cut at 90 bytes, used below to show that a reload does not
    // read stale header bytes.
    write_flash_file(tmp.path, with(member(1, 3), [](FixtureFile& s) {
                         s.name = "SHORT.BI1";
                         s.size_cut = 90;
                     }));
    ImageBuffer image;
    ASSERT_TRUE(load_and_tell(drives, "D:\\TEST.BIO", true, BY_FILE, &image));
    // Kept so each reload can be shown to fill the very same buffer.
    const uint8_t* held = image.data();
    fail_allocations_from(1);   // a reload must not allocate
    for (uint32_t k : {1u, 2u}) {
        std::string name = std::string("D:\\TEST.BI") + char('0' + k);
        // Passing false reloads into the held buffer, and the load succeeds even though TEST.BI1
        // and TEST.BI2 do not start at offset 0.
        ASSERT_TRUE(load_and_tell(drives, name, false, BY_FILE, &image)) << name;
        EXPECT_EQ(image.data(), held);
        // For k = 2 the header's data offset must be 2 * 65536 = 131072.
        EXPECT_EQ(header_data_offset(*image.header()), k * 65536);
        EXPECT_EQ(image.data()[FLASH_HEADER_SIZE], area_byte(k * 65536));
    }
    EXPECT_TRUE(told().empty());

    // A header cut short is read as zeros, not as what the buffer held before.
    EXPECT_FALSE(load_and_tell(drives, "D:\\SHORT.BI1", false, BY_FILE, &image));
    // A failed reload releases the buffer it was given.
    EXPECT_FALSE(image);
    EXPECT_EQ(told(), std::vector<std::string>{text::NOT_FLASH_FILE});

    told_reset();
    // With the buffer gone and allocations still failing, the reload has nowhere to read into and
    // reports only the memory message.
    EXPECT_FALSE(load_and_tell(drives, "D:\\TEST.BI1", false, BY_FILE, &image));
    EXPECT_EQ(told(), std::vector<std::string>{text::NO_MEMORY});
}

TEST_F(LoadImage, AllocationFailuresShowTheMemoryMessage) {
    // Type 1 and a 16-byte last member give 131088 data bytes, the size of WHOLE.
    for (int k = 0; k < 3; ++k) write_flash_file(tmp.path, member(k, 1, 16));
    // 1: the image buffer; 2: the whole-image loader's header buffer.
    for (int at : {1, 2}) {
        SCOPED_TRACE(at);
        told_reset();
        // The allocation numbered at fails; the first failure must still close every file, release
        // the image and show just one message.
        fail_allocations_from(at);
        int fds = open_fd_count();
        ImageBuffer image;
        EXPECT_FALSE(load_and_tell(drives, "D:\\TEST.BIO", true, WHOLE, &image));
        EXPECT_FALSE(image);
        EXPECT_EQ(open_fd_count(), fds);
        EXPECT_EQ(told(), std::vector<std::string>{text::NO_MEMORY});
    }
}

// Permissions do not bind root, so the load runs in a child that has given its
// rights up.
TEST_F(LoadImage, UnreadableDirectoryIsAMissingFile) {
    // The folder is mapped as D: so that the child, once it has given its rights up, can still
    // reach it.
    OpenTempDir drive;
    drives = test_drive_d(drive.path);
    write_flash_file(drive.path, with(single(), [](FixtureFile& s) { s.name = "LOCKED/TEST.BIO"; }));
    // Mode 0 removes search permission from LOCKED, so TEST.BIO inside it cannot be reached
    // without rights.
    chmod((drive.path + "/LOCKED").c_str(), 0);
    const int status = exit_status_without_rights([&] {
        // Exit code 3 separates a drive folder the child cannot read at all from a failed load.
        if (access(drive.path.c_str(), R_OK | X_OK) != 0) return 3;
        ImageBuffer image;
        if (load_and_tell(drives, "D:\\LOCKED\\TEST.BIO", true, SINGLE, &image)) return 1;
        // Succeeds only when the load failed with FILE_NOT_FOUND as its single message.
        return told() == std::vector<std::string>{text::FILE_NOT_FOUND} ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << "1: loaded; 2: another message; 3: drive folder closed; " << RIGHTS_NOT_GIVEN_UP << ": rights not given up";
}

// The header tests run in a fixed order, and the first-file test only when asked.
TEST_F(LoadImage, CheckHeaderTestsInOrder) {
    struct Case {
        const char* label;
        FixtureFile file;
        bool must_be_first;
        const char* expect;
    };
    // Each row breaks two header fields at once where it can, so the message shown reveals which
    // test ran first.
    const std::vector<Case> cases = {
        {"identifier before type", with(single(), [](FixtureFile& s) { s.ident = "FLASK"; s.type = 2; }),
         true, text::NOT_FLASH_FILE},
        {"type before offset", with(single(), [](FixtureFile& s) { s.type = 2; s.offset = 65536; }),
         true, text::INVALID_TYPE},
        {"offset 65536 for an update", with(single(), [](FixtureFile& s) { s.offset = 65536; }), true,
         text::NOT_FIRST_FILE},
        {"offset 65536 for a verify", with(single(), [](FixtureFile& s) { s.offset = 65536; }), false,
         LOADED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        told_reset();
        // The header is built in memory, so check_and_tell runs without opening any file.
        FlashFileHeader h = make_header(c.file);
        // The last argument requests the first-file test; with it false, an offset of 65536
        // passes, as in a verify.
        bool ok = check_and_tell(drives, h, "D:\\TEST.BIO", SINGLE, c.must_be_first);
        EXPECT_EQ(ok, c.expect == LOADED);
        std::vector<std::string> want;
        // An empty list is expected when the check passes, so a passing header must show no
        // message at all.
        if (c.expect != LOADED) want.push_back(c.expect);
        EXPECT_EQ(told(), want);
    }
}

}  // namespace
