// The operation tests' fixture and file builders.
#include "operations_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/machine_signals.h"
#include "bios/area_table.h"
#include "bios/machine_events.h"
#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "datafile/file_replace.h"
#include "operations/save.h"

#include "support/allocation_failure.h"

namespace {

// These are file-level globals because the hooks are plain functions with no test object to write
// to. clear_signals resets all three, and SetUp calls it first.
std::vector<std::string> g_events;
int g_successes = 0;
int g_resets = 0;

// Throwing unwinds the operation at the point where the alarm sounds, so a test can catch
// AlarmSounded. A null reason becomes an empty string, because building a std::string from null is
// undefined.
void on_alarm(const char* reason) { throw AlarmSounded{reason ? reason : ""}; }
void on_success() { ++g_successes; }
void on_reset() { ++g_resets; }

const SignalHooks SIGNAL_HOOKS{on_alarm, on_success, on_reset};

// The context pointer is ignored; each logged line is appended in order, and events().back() gives
// the latest.
void log_event(void*, const std::string& line) { g_events.push_back(line); }
std::string no_folder(void*) { return {}; }
std::string g_machine_folder;
std::string machine_folder(void*) { return g_machine_folder; }

// Only log_event and the two folder lookups are given; the other three slots stay null.
const MachineHooks MACHINE_HOOKS{nullptr, log_event, nullptr, nullptr, no_folder, machine_folder};

const MachineSignals MACHINE_SIGNALS{success_signal, alarm};
ScriptedPrompts g_interactive(MACHINE_SIGNALS);
ScriptedPrompts g_automatic(MACHINE_SIGNALS, MODE_AUTOMATIC);

}  // namespace

// ctx.drives keeps the address of the table passed in, so that table must outlive the context.
// SetUp passes the fixture's own member.
OperationContext test_context(const DriveTable& drives) {
    OperationContext ctx;
    ctx.prompts = &g_interactive;
    ctx.drives = &drives;
    ctx.mode = MODE_INTERACTIVE;
    ctx.system_id = "X12";
    ctx.process = ProcessControl{flash_write_hold_begin, flash_write_hold_end, reset_machine};
    ctx.memory = operations_memory_seam();
    ctx.load_allocations = load_allocations_seam();
    return ctx;
}

// A copy of ctx, so options a test has set on ctx, such as force or free_space, carry over; only
// the prompts and the mode change.
OperationContext OperationsTest::automatic_ctx() const {
    OperationContext automatic = ctx;
    automatic.prompts = &g_automatic;
    automatic.mode = MODE_AUTOMATIC;
    return automatic;
}

// Drives are mapped before test_context, and run_record is reset before ctx.run points at it. The
// open-file count is taken last, so files opened during setup are not blamed on the test.
void OperationsTest::SetUp() {
    clear_signals();
    g_machine_folder.clear();
    a_dir = tmp.path + "/A";
    c_dir = tmp.path + "/C";
    std::filesystem::create_directories(a_dir);
    std::filesystem::create_directories(c_dir);

    machine_set_hooks(&MACHINE_HOOKS);
    drives = test_drives({{'A', a_dir}, {'C', c_dir}});
    dos_set_current_drive(drives, 'C');

    ctx = test_context(drives);
    run_record = RunRecord{};
    ctx.run = &run_record;
    allocations_succeed();
    screens_script_reset();
    signals_set_hooks(&SIGNAL_HOOKS);
    fake_flash_install();
    fds_before_ = open_fd_count();
}

void OperationsTest::TearDown() {
    // Checked before the hooks come down, so a file left open by the operation fails the test that
    // opened it.
    EXPECT_EQ(open_fd_count(), fds_before_) << "a file was left open";
    fake_flash_uninstall();
    signals_set_hooks(nullptr);
    machine_set_hooks(nullptr);
    allocations_succeed();
}

// ctx.areas is built from the fake flash, so it must be rebuilt each time the fake areas change.
void OperationsTest::set_areas(const std::vector<FakeArea>& areas) {
    fake_flash().areas = areas;
    ctx.areas = discover_areas();
}

void OperationsTest::write_files(const std::string& folder, const std::vector<TestFile>& files) {
    write_test_files(folder, files);
}

void OperationsTest::set_machine_folder(const std::string& folder) { g_machine_folder = folder; }

std::vector<std::string>& OperationsTest::events() { return g_events; }
int OperationsTest::successes() { return g_successes; }
int OperationsTest::resets() { return g_resets; }
void OperationsTest::clear_signals() {
    g_events.clear();
    g_successes = 0;
    g_resets = 0;
}
