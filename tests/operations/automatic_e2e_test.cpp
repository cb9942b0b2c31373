// The automatic update in the real program, on a temporary emulated machine
// whose BIOS requests it: the recovery file on the machine's diskette (A/) is
// programmed into the first area, or the alarm sounds (the process then never
// ends by itself: the test reads events.log until the alarm line is there and
// ends the process).
#include <gtest/gtest.h>

#include <algorithm>

#include "bios/routine_text.h"
#include "operations_fixture.h"
#include "support/message_texts.h"
#include "support/temp_machine.h"

namespace {

constexpr uint32_t AREA_SIZE = 131072;   // the standard machine's System BIOS: whole image

struct AutomaticRunCase {
    const char* what;
    const char* recovery;                 // name of the chain's first file on A:, null: none
    const char* option;                   // extra program argument, null: none
    bool override_table;                  // BIOSX12.TBL in the start directory
    std::vector<std::string> lines;       // events.log, in this order
    bool programmed;                      // the flash file holds the image afterwards
    bool signature = false;               // the area wants a signature the image lacks
    bool half = false;                    // the recovery chain ends after its first file
};

std::string alarm_line(const char* reason) { return std::string("alarm reason=\"") + reason + "\""; }
const std::string ALARM_MISSING = alarm_line(text::FILE_NOT_FOUND);
const std::string CHECK_1 = "check area=1 status=1 reserve_kb=0 pre_reset=no";

const AutomaticRunCase CASES[] = {
    {"BIOSX12.REC programmed",
     "BIOSX12.REC",
     nullptr,
     false,
     {"check area=1 status=0 reserve_kb=0 pre_reset=no", "erase area=1 result=0",
      "program area=1 offset=0 length=131072 result=0 routine=bios", "success-signal"},
     true},
    {"BIOS.REC when there is no BIOSX12.REC",
     "BIOS.REC",
     nullptr,
     false,
     {"check area=1 status=0 reserve_kb=0 pre_reset=no", "erase area=1 result=0",
      "program area=1 offset=0 length=131072 result=0 routine=bios", "success-signal"},
     true},
    {"override table with /$",
     "BIOSX12.REC",
     "/$",
     true,
     {"check area=1 status=0 reserve_kb=0 pre_reset=no", "erase area=1 result=0",
      "program area=1 offset=0 length=131072 result=0 routine=override", "success-signal"},
     true},
    {"no recovery file: the alarm, nothing erased", nullptr, nullptr, false, {ALARM_MISSING}, false},
    {"/$ without an override table: the alarm before the erase",
     "BIOSX12.REC",
     "/$",
     false,
     {"check area=1 status=0 reserve_kb=0 pre_reset=no", ALARM_MISSING},
     false},
    {"/F past the machine's own refusal of a missing signature",
     "BIOSX12.REC",
     "/F",
     false,
     {CHECK_1, "erase area=1 result=0",
      "program area=1 offset=0 length=131072 result=0 routine=bios", "success-signal"},
     true,
     true},
    {"missing signature without /F: the alarm before the erase",
     "BIOSX12.REC",
     nullptr,
     false,
     {CHECK_1, alarm_line(text::CHECK_NOT_FOR_SYSTEM)},
     false,
     true},
    {"recovery file of half the area: the alarm before the check",
     "BIOSX12.REC",
     "/F",
     false,
     {alarm_line(text::INVALID_LENGTH)},
     false,
     false,
     true},
};

// The recovery chain of the System BIOS area: two files of 64 KB (or the first
// one alone, marked last).
void write_recovery(const std::string& folder, const std::string& first,
                    const std::vector<uint8_t>& image, bool half) {
    std::vector<TestFile> files = chain_files(first, 1, image);
    if (half) {
        files.resize(1);
        files[0].last = true;
        files[0].next.clear();
    }
    for (auto& f : files) {
        f.area_size = AREA_SIZE;
        f.area_name = "System BIOS";
        write_test_file(folder, f);
    }
}

void write_override_table(const std::string& folder) {
    TestFile t;
    t.name = "BIOSX12.TBL";
    t.reserved = "OVERRIDE";
    std::string routine = routine_text("override");
    routine.resize((routine.size() + 15) / 16 * 16, '\0');
    t.data.assign(routine.begin(), routine.end());
    t.length = uint32_t(t.data.size());
    write_test_file(folder, t);
}

TEST(AutomaticUpdateProgram, RunsOnTheEmulatedMachine) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.what);
        std::string toml = standard_toml("automatic_request = 1\n");
        if (c.signature)
            toml.replace(toml.find("file = \"system.bin\""), 19,
                         "file = \"system.bin\"\nsignature = { offset = 16, text = \"X12\" }");
        TempMachine machine(toml);
        const std::string log = machine.file("events.log");
        const std::vector<uint8_t> image = pattern_bytes(AREA_SIZE, 40);
        if (c.recovery) write_recovery(machine.file("A"), c.recovery, image, c.half);
        if (c.override_table) write_override_table(machine.folder());

        std::vector<std::string> args{"--machine=" + machine.folder()};
        if (c.option) args.push_back(c.option);
        const bool alarm = std::any_of(c.lines.begin(), c.lines.end(),
                                       [](const std::string& l) { return l.rfind("alarm", 0) == 0; });
        ProgramRun run = run_program(args, machine.folder(), alarm ? log : "",
                                     alarm ? "alarm reason=" : "");

        EXPECT_FALSE(run.timed_out) << run.out;
        if (alarm) {
            EXPECT_TRUE(run.killed_on_watch);
        } else {
            EXPECT_EQ(run.status, 0) << run.out;
        }
        // The alarm line may still be growing when the watch sees it: read the
        // log again now that the process is gone.
        EXPECT_EQ(read_lines(log), c.lines);
        const std::vector<uint8_t> flash = read_bytes(machine.file("system.bin"));
        ASSERT_EQ(flash.size(), AREA_SIZE);
        EXPECT_EQ(flash == image, c.programmed);
        if (!c.programmed) {
            EXPECT_TRUE(std::any_of(flash.begin(), flash.end(), [](uint8_t b) { return b != 0xFF; }))
                << "not erased";
        }
    }
}

}  // namespace
