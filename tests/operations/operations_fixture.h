#pragma once
// The common ground of the flash operation tests: a drive table of the test's
// own with a temporary folder mapped as drives A: and C: (C:\ current), the in-memory flash back end, the scripted
// screens, signal hooks (the alarm throws AlarmSounded, the reset returns), the
// machine event log captured in memory, and a check that every file opened by an
// operation has been closed again.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/flash_file_header.h"
#include "support/fake_flash.h"
#include "support/flash_files.h"
#include "support/fd_count.h"
#include "support/scripted_prompts.h"
#include "support/temp_machine.h"
#include "support/test_drives.h"

struct AlarmSounded {
    std::string reason;
};

// The context of an interactive operation as the tests run it: the scripted
// prompts, the drive table given, system ID "X12", no options, and the
// program's own signal hold, success signal, alarm and reset (their hooks count
// and throw).
OperationContext test_context(const DriveTable& drives);

class OperationsTest : public ::testing::Test {
protected:
    TempDir tmp;
    DriveTable drives;      // the test's drive table, fresh for every test
    OperationContext ctx;   // test_context(drives), fresh for every test
    RunRecord run_record;   // what ctx's updates keep for the rest of the run, fresh too
    std::string a_dir;   // host folder of A:
    std::string c_dir;   // host folder of C:

    void SetUp() override;
    void TearDown() override;

    // The same in automatic mode, with ctx's options: a message is recorded and
    // sounds the alarm.
    OperationContext automatic_ctx() const;

    // Areas of the fake flash and the area table made from them.
    void set_areas(const std::vector<FakeArea>& areas);
    void write_files(const std::string& folder, const std::vector<TestFile>& files);

    // The host folder of the machine's own files (none unless a test sets one).
    static void set_machine_folder(const std::string& folder);

    // Machine events as logged (reserve kb=..., success-signal, reset, alarm ...).
    static std::vector<std::string>& events();
    static int successes();
    static int resets();
    static void clear_signals();   // events, successes and resets back to none

private:
    int fds_before_ = 0;
};

