// The automatic update: the first area from the recovery file on A:, nothing
// drawn, two beeps on success, the alarm (here: AlarmSounded) on any failure;
// and the override table of option /$.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "operations/automatic_update.h"
#include "operations/override_table.h"
#include "operations/prepare_programming.h"
#include "operations/update.h"
#include "operations_fixture.h"
#include "support/allocation_failure.h"
#include "support/message_texts.h"

namespace {


// One fake area whose flash starts as before. Every test that reaches success programs image into
// it.
class AutomaticUpdateTest : public OperationsTest {
protected:
    std::vector<uint8_t> before, image;

    void SetUp() override {
        OperationsTest::SetUp();
        FakeArea area;
        area.whole_image = false;
        area.reboot = true;   // not looked at in automatic mode
        // The two buffers use different seeds, so comparing the flash with before or with image
        // tells whether programming happened.
        before = pattern_bytes(131072, 20);
        image = pattern_bytes(131072, 21);
        area.flash = before;
        set_areas({area});
    }

    // Runs the automatic update; answers the alarm's reason, or empty when it
    // returned normally.
    std::string run() {
        // The alarm is caught so that each case can compare its reason as a string. An empty
        // reason is mapped to a visible marker so that it cannot pass as a normal return.
        try {
            update_area(automatic_ctx());
        } catch (const AlarmSounded& a) {
            return a.reason.empty() ? "(alarm without a reason)" : a.reason;
        }
        return {};
    }

    void expect_untouched() {
        EXPECT_EQ(fake_flash().areas[0].flash, before);
        // In a successful run the routine's first call has function 0, so finding no 0 is what
        // shows here that nothing was erased.
        for (int f : fake_routine_functions()) EXPECT_NE(f, 0) << "erased";
    }
};

TEST_F(AutomaticUpdateTest, ProgramsTheFirstAreaAndBeeps) {
    write_files(a_dir, chain_files("BIOSX12.REC", 1, image));
    EXPECT_EQ(run(), "");
    EXPECT_EQ(fake_flash().areas[0].flash, image);
    // One routine call with function 0, then two with function 1.
    EXPECT_EQ(fake_routine_functions(), (std::vector<int>{0, 1, 1}));
    // The automatic road passes mode 1 to every routine call.
    for (const auto& r : fake_flash().routine_calls) EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(successes(), 1);
    EXPECT_EQ(resets(), 0);
    EXPECT_TRUE(screens_script().calls.empty()) << "nothing drawn, no wait window";
    // The success signal is the last event logged.
    EXPECT_EQ(events().back(), "success-signal");
}

TEST_F(AutomaticUpdateTest, RecoveryFileNames) {
    struct Case {
        const char* what;
        bool with_id;
        bool plain;
        const char* alarm;       // null: programmed
        uint8_t programmed_from; // pattern seed of the file used
    };
    // Seeds 30 and 31 differ, so the final flash shows which of the two recovery files was used.
    const Case cases[] = {
        {"both present: the one with the ID", true, true, nullptr, 30},
        {"only BIOS.REC", false, true, nullptr, 31},
        {"neither: alarm, nothing erased", false, false, text::FILE_NOT_FOUND, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once per test, not once per case, so A: and the fake's flash, calls and check
        // count are reset by hand in every iteration.
        std::filesystem::remove_all(a_dir);
        std::filesystem::create_directories(a_dir);
        fake_flash().areas[0].flash = before;
        fake_flash().routine_calls.clear();
        fake_flash().checks = 0;
        auto id_file = chain_files("BIOSX12.REC", 1, pattern_bytes(131072, 30));
        auto plain_file = chain_files("BIOS.REC", 1, pattern_bytes(131072, 31));
        // The plain chain's second file is renamed BIOS.RE1, and the first file's next link is
        // pointed at it, so the chain stays linked under its own names.
        plain_file[1].name = "BIOS.RE1";
        plain_file[0].next = "BIOS.RE1";
        if (c.with_id) write_files(a_dir, id_file);
        if (c.plain) write_files(a_dir, plain_file);

        std::string alarm = run();
        if (c.alarm) {
            EXPECT_EQ(alarm, c.alarm);
            // A missing file sounds the alarm before the area is even checked.
            EXPECT_EQ(fake_flash().checks, 0);
            expect_untouched();
        } else {
            EXPECT_EQ(alarm, "");
            EXPECT_EQ(fake_flash().areas[0].flash, pattern_bytes(131072, c.programmed_from));
        }
    }
    // With neither file on A:, as the last case leaves it, the name falls back to A:\BIOS.REC.
    EXPECT_EQ(recovery_file_name(drives, "X12"), "A:\\BIOS.REC");
}

// Every failure on the unattended road is the alarm, with exactly the message
// the interactive road would show; the files are closed and the buffers released
// (the alarm unwinds here, as the test hook throws).
TEST_F(AutomaticUpdateTest, FailuresSoundTheAlarm) {
    struct Case {
        const char* what;
        void (*setup)(FakeFlash& fake, std::vector<TestFile>& files);
        const char* alarm;
        bool erased;
    };
    // erased marks the failures that come after the erase has run; for those the flash may already
    // differ, so expect_untouched is skipped.
    const Case cases[] = {
        {"second file missing", [](FakeFlash&, std::vector<TestFile>& f) { f[1].skip = true; },
         text::CHAIN_FILE_MISSING, false},
        {"check status 2", [](FakeFlash& k, std::vector<TestFile>&) { k.check_ah = 2; },
         text::CHECK_WRONG_VERSION, false},
        {"check status 1 without the force flag",
         [](FakeFlash& k, std::vector<TestFile>&) { k.check_ah = 1; },
         text::CHECK_NOT_FOR_SYSTEM, false},
        {"reservation impossible",
         [](FakeFlash& k, std::vector<TestFile>&) {
             // The reservation wants 64 KB while the largest block is held to 63 KB, one KB short,
             // so the reservation fails.
             k.reserve_kb = 64;
             limit_largest_block(63 * 1024);
         },
         text::RESERVE_FAILED, false},
        {"erase fails", [](FakeFlash& k, std::vector<TestFile>&) { k.erase_result = 2; },
         text::ERASE_FAILED, true},
        {"second program call fails",
         [](FakeFlash& k, std::vector<TestFile>&) {
             k.program_result = 4;
             // Fails the program call at index 1, the second, with result 4, which maps to
             // PROGRAM_VERIFY_FAILED.
             k.program_fails_at = 1;
         },
         text::PROGRAM_VERIFY_FAILED, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(a_dir);
        std::filesystem::create_directories(a_dir);
        // Lifted again in every case, because the reservation case limits the largest block.
        allocations_succeed();
        FakeFlash& fake = fake_flash();
        fake.areas[0].flash = before;
        fake.routine_calls.clear();
        // Every fault knob is reset because the cases share one fake.
        fake.check_ah = 0;
        fake.reserve_kb = 0;
        fake.erase_result = 0;
        fake.program_result = 0;
        fake.program_fails_at = -1;
        auto files = chain_files("BIOSX12.REC", 1, image);
        c.setup(fake, files);
        write_files(a_dir, files);
        // Cleared so that successes() counts only this case.
        clear_signals();

        EXPECT_EQ(run(), c.alarm);
        if (!c.erased) expect_untouched();
        EXPECT_EQ(successes(), 0);
        // The first message is the alarm: nothing is told after it, and it is logged.
        EXPECT_EQ(screen_call_count(ScreenOp::MESSAGE_BOX), 1);
        ASSERT_FALSE(events().empty());
        // rfind with position 0 tests whether the last event starts with "alarm".
        EXPECT_EQ(events().back().rfind("alarm", 0), 0u) << events().back();
        EXPECT_EQ(screen_call_count(ScreenOp::WAIT_OPEN), 0);
        // Resets the screen script so that the message box and wait counts start again in the next
        // case.
        screens_script_reset();
    }
}

TEST_F(AutomaticUpdateTest, ForceFlagAlsoWorksHere) {
    write_files(a_dir, chain_files("BIOSX12.REC", 1, image));
    // Check status 1 would sound CHECK_NOT_FOR_SYSTEM, but with force set the update goes on.
    fake_flash().check_ah = 1;
    ctx.force = true;
    EXPECT_EQ(run(), "");
    EXPECT_EQ(fake_flash().areas[0].flash, image);
}

TEST_F(AutomaticUpdateTest, NoAvailableAreaMeansAnAllZeroRecord) {
    fake_flash().areas[0].available = false;
    // The areas are discovered again so that the context sees the area as unavailable. The alarm
    // then comes before any check.
    ctx.areas = discover_areas();
    write_files(a_dir, chain_files("BIOSX12.REC", 1, image));
    EXPECT_EQ(run(), text::INVALID_TYPE);
    EXPECT_EQ(fake_flash().checks, 0);
}

// The override table of /$: BIOSX12.TBL in the current directory (C:\).
struct OverrideCase {
    const char* what;
    bool present;
    const char* reserved;        // BIOS reserved string of the table
    const char* identifier;
    std::string routine;         // the data
    uint32_t length;             // data_length in the header
    const char* alarm;           // null: the override routine runs
    // The capacity is what every routine call must receive: 256 for short routines, otherwise
    // length + 100.
    size_t capacity;             // routine buffer handed to the routine calls
};

// 17 characters plus 15 NULs make 32 bytes, two whole 16-byte records, matching the declared
// length of 32.
const std::string OVERRIDE_ROUTINE = std::string("OVERRIDE-ROUTINE\n") + std::string(15, '\0');
// 14 characters plus 306 blanks make 320 bytes, so the expected buffer is 320 + 100 = 420.
const std::string LONG_ROUTINE = std::string("LONG-OVERRIDE\n") + std::string(306, ' ');

// Among the length failures: 48 bytes of data against 32 declared, 36 declared (not a multiple of
// 16), and 65436 declared, whose buffer would be 65436 + 100 = 65536.
const OverrideCase OVERRIDE_CASES[] = {
    {"table present", true, "OVERRIDE", "FLASH", OVERRIDE_ROUTINE, 32, nullptr, 256},
    {"OVERRIDEX: only eight characters compared", true, "OVERRIDEX", "FLASH", OVERRIDE_ROUTINE,
     32, nullptr, 256},
    {"longer than the BIOS routine: the buffer grows to length + 100", true, "OVERRIDE", "FLASH",
     LONG_ROUTINE, 320, nullptr, 420},
    {"no table: alarm before the erase", false, "", "", "", 0, text::FILE_NOT_FOUND, 0},
    {"not marked OVERRIDE", true, "OVERRIDX", "FLASH", OVERRIDE_ROUTINE, 32,
     text::NOT_FIRST_FILE, 0},
    {"not a FLASH file", true, "OVERRIDE", "FLASK", OVERRIDE_ROUTINE, 32, text::NOT_FIRST_FILE,
     0},
    {"more data than declared", true, "OVERRIDE", "FLASH", OVERRIDE_ROUTINE + std::string(16, 'x'),
     32, text::INVALID_LENGTH, 0},
    {"declared length not in whole records", true, "OVERRIDE", "FLASH", OVERRIDE_ROUTINE + "1234",
     36, text::INVALID_LENGTH, 0},
    {"far more data than the buffer holds", true, "OVERRIDE", "FLASH", std::string(70000, 'y'),
     256, text::INVALID_LENGTH, 0},
    {"a routine that no 64 KB buffer holds", true, "OVERRIDE", "FLASH", OVERRIDE_ROUTINE, 65436,
     text::NO_MEMORY, 0},
};

TEST_F(AutomaticUpdateTest, OverrideTable) {
    // The recovery chain on A: is written once; only C:, where the table lives, is cleared for
    // each case.
    write_files(a_dir, chain_files("BIOSX12.REC", 1, image));
    for (const auto& c : OVERRIDE_CASES) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(c_dir);
        std::filesystem::create_directories(c_dir);
        fake_flash().areas[0].flash = before;
        fake_flash().routine_calls.clear();
        ctx.use_override = true;
        if (c.present) {
            TestFile t;
            t.name = "biosx12.tbl";
            t.reserved = c.reserved;
            t.identifier = c.identifier;
            t.data.assign(c.routine.begin(), c.routine.end());
            t.length = c.length;
            t.type = 0x77;   // not looked at
            write_test_file(c_dir, t);
        }
        std::string alarm = run();
        if (c.alarm) {
            EXPECT_EQ(alarm, c.alarm);
            expect_untouched();
            continue;
        }
        EXPECT_EQ(alarm, "");
        ASSERT_EQ(fake_routine_functions(), (std::vector<int>{0, 1, 1}));
        // The fake records a routine by its first line, so the expected name is the text before
        // '\n'.
        const std::string name = c.routine.substr(0, c.routine.find('\n'));
        for (const auto& r : fake_flash().routine_calls) {
            EXPECT_EQ(r.routine, name);
            EXPECT_EQ(r.routine_capacity, c.capacity);
        }
    }
}

// Even with use_override set and a valid table in C:, the interactive road runs the BIOS routine.
TEST_F(AutomaticUpdateTest, OverrideTableIsNotReadInteractively) {
    TestFile t;
    t.name = "BIOSX12.TBL";
    t.reserved = "OVERRIDE";
    t.data.assign(OVERRIDE_ROUTINE.begin(), OVERRIDE_ROUTINE.end());
    t.length = 32;
    write_test_file(c_dir, t);
    write_files(c_dir, chain_files("IMG.BIO", 1, image));
    ctx.use_override = true;
    // Scripted answers: choose area 0, open C:\IMG.BIO, then accept the verify screen.
    screens_script().area_answers = {0};
    screens_script().open_answers = {{SCREEN_ACCEPT, "C:\\IMG.BIO"}};
    screens_script().verify_answers = {SCREEN_ACCEPT};
    update_area(ctx);
    ASSERT_EQ(fake_routine_functions(), (std::vector<int>{0, 1, 1}));
    for (const auto& r : fake_flash().routine_calls) EXPECT_EQ(r.routine, "BIOS-ROUTINE");
}

}  // namespace
