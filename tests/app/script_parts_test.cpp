// The parts of the operations for scripts, in-process: a message on one line,
// JSON strings from any bytes, the options taken together, the area and path
// from the command line, and a reservation the machine cannot meet (any size a
// real machine asks for is allocatable here, so the refusal is made through the
// operations' memory seam).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/json_text.h"
#include "app/machine_signals.h"
#include "app/script_options.h"
#include "app/script_prompts.h"
#include "app/script_run.h"
#include "bios/area_table.h"
#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "support/allocation_failure.h"
#include "support/fake_flash.h"
#include "support/flash_files.h"
#include "support/message_texts.h"
#include "support/temp_machine.h"
#include "support/test_drives.h"

namespace {

// From the cases: a line break, with any blanks or TABs around it, becomes one blank, and so does
// a run of breaks. A trailing break is dropped. Blanks not next to a break stay as they are.
TEST(ScriptParts, MessageOnOneLine) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"The Verify of the specified file and the FLASH memory area \n\tFAILED.",
         "The Verify of the specified file and the FLASH memory area FAILED."},
        {"both.\n\nRemove add-in modules", "both. Remove add-in modules"},
        {"type.  This data image", "type.  This data image"},   // a double blank stays
        {"effect.\n<ENTER> to Re-boot", "effect. <ENTER> to Re-boot"},
        {"ends here\n", "ends here"},
    };
    for (const auto& c : cases) EXPECT_EQ(message_line(c.text), c.line) << c.text;
    // message_prefixed joins the lines the same way and puts the box kind's word in front:
    // "Message", "Warning" or "ERROR".
    EXPECT_EQ(message_prefixed(BOX_MESSAGE, "a\nb"), "Message: a b");
    EXPECT_EQ(message_prefixed(BOX_WARNING, "w"), "Warning: w");
    EXPECT_EQ(message_prefixed(BOX_ERROR, "e"), "ERROR: e");
}

TEST(ScriptParts, JsonStringOfAnyBytes) {
    const struct {
        std::string bytes;
        std::string json;
    } cases[] = {
        {"C:\\FW\\SYS.BIO", "\"C:\\\\FW\\\\SYS.BIO\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\n\tb\r", "\"a\\n\\tb\\r\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001F\\u007F\""},
        {std::string("z\0z", 3), "\"z\\u0000z\""},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},   // é € 😀 kept
        {"\xe9t\xe9", "\"\\u00E9t\\u00E9\""},              // Latin-1 bytes
        {"\xc0\xaf", "\"\\u00C0\\u00AF\""},                // an overlong '/'
        {"\xed\xa0\x80", "\"\\u00ED\\u00A0\\u0080\""},     // a surrogate
        {"\xe2\x82", "\"\\u00E2\\u0082\""},                // cut short
        {"\xf4\x90\x80\x80", "\"\\u00F4\\u0090\\u0080\\u0080\""},   // past U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(json_string(c.bytes), c.json) << c.json;
}

// Each option alone must read without a problem; conflicts show up only when
// script_request_problem checks the whole request. Conflicts are two operations, one operation
// twice, --yes or --title with a verify, --json with no operation, or a title of 32 characters (31
// is accepted).
TEST(ScriptParts, OptionsTakenTogether) {
    const struct {
        std::vector<std::string> args;
        bool problem;
    } cases[] = {
        {{"--save=1:a.bio", "--title=Fleet image"}, false},
        {{"--update=1:a.bio", "--yes", "--json"}, false},
        {{"--list", "--json"}, false},
        {{"--save=1:a.bio", "--verify=1:a.bio"}, true},
        {{"--list", "--list"}, true},
        {{"--verify=1:a.bio", "--yes"}, true},
        {{"--verify=1:a.bio", "--title=x"}, true},
        {{"--json"}, true},
        {{"--save=1:a.bio", "--title=" + std::string(31, 'T')}, false},
        {{"--save=1:a.bio", "--title=" + std::string(32, 'T')}, true},
    };
    for (const auto& c : cases) {
        ScriptRequest req;
        std::string problem;
        for (const auto& a : c.args) {
            ASSERT_TRUE(script_option_read(a, &req, &problem)) << a;
            ASSERT_EQ(problem, "") << a;
        }
        EXPECT_EQ(!script_request_problem(req).empty(), c.problem) << c.args[0] << " " << c.args.back();
    }
    // A recognised option with a malformed value still returns true, but it sets problem.
    for (const char* malformed : {"--save=1", "--save=1:", "--verify=:x.bio"}) {
        ScriptRequest req;
        std::string problem;
        EXPECT_TRUE(script_option_read(malformed, &req, &problem));
        EXPECT_NE(problem, "") << malformed;
    }
    ScriptRequest req;
    std::string problem;
    // False means the option is not one of the script options at all, so problem is left alone.
    EXPECT_FALSE(script_option_read("--colour", &req, &problem));
    // Area and path split at the first colon, so the path keeps its own "C:" and backslashes.
    ASSERT_TRUE(script_option_read("--update=System BIOS:C:\\FW\\SYS.BIO", &req, &problem));
    EXPECT_EQ(req.area, "System BIOS");
    EXPECT_EQ(req.path, "C:\\FW\\SYS.BIO");
}

// A report of three areas numbered 1 to 3. Area 2 is not available, and area 3's name ends in two
// blanks. snprintf keeps each name within record.name.
ReportedAreas three_areas() {
    ReportedAreas r{};
    const struct {
        uint8_t number;
        const char* name;
        uint8_t available;
    } rows[] = {{1, "System BIOS", 1}, {2, "Boot Block", 0}, {3, "User Data Area  ", 1}};
    for (const auto& row : rows) {
        ReportedArea& a = r.areas[r.count++];
        a.number = row.number;
        std::snprintf(a.record.name, sizeof a.record.name, "%s", row.name);
        a.record.available = row.available;
    }
    return r;
}

// The index counts only available areas, so area 3 gets index 1 because area 2 is skipped. An
// unavailable area is refused by number or by name. Names match in any case and regardless of
// trailing blanks, but only as a whole: "User" is refused. "0" and "4" fall outside the numbers.
TEST(ScriptParts, AreaByNumberOrName) {
    const ReportedAreas reported = three_areas();
    const struct {
        const char* area;
        int16_t index;   // in the table of available areas; -1 refused
    } cases[] = {
        {"1", 0}, {"3", 1}, {"system bios", 0}, {"USER DATA AREA", 1}, {"user data area  ", 1},
        {"2", -1}, {"boot block", -1}, {"4", -1}, {"0", -1}, {"User", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_EQ(script_area_index(reported, c.area, &problem), c.index) << c.area;
        EXPECT_EQ(problem.empty(), c.index >= 0) << c.area;
    }
}

// Drive C is mapped to the temporary folder, and the working folder is moved into its fw folder.
// Relative paths are resolved from there, with ".." and "." removed, and written with backslashes.
// Paths that already name a drive are kept as written. A host path outside every mapped drive is
// refused with a problem.
TEST(ScriptParts, HostPathsBecomePathsOnC) {
    TempDir d;
    std::filesystem::create_directories(d.path + "/fw");
    const DriveTable drives = test_drives('C', d.path);
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(d.path + "/fw");
    const struct {
        std::string path;
        std::string dos;   // empty: refused
    } cases[] = {
        {"sys.bio", "C:\\fw\\sys.bio"},
        {"../fw/./sys.bio", "C:\\fw\\sys.bio"},
        {d.path + "/top.bio", "C:\\top.bio"},
        {"C:\\FW\\SYS.BIO", "C:\\FW\\SYS.BIO"},
        {"a:img.bio", "a:img.bio"},
        {"/etc/x.bio", ""},
    };
    for (const auto& c : cases) {
        std::string dos, problem;
        EXPECT_EQ(script_dos_path(drives, c.path, &dos, &problem), !c.dos.empty()) << c.path;
        if (!c.dos.empty()) EXPECT_EQ(dos, c.dos) << c.path;
        else EXPECT_NE(problem, "") << c.path;
    }
    // EXPECT failures do not return early, so the working folder is always restored here for later
    // tests.
    std::filesystem::current_path(cwd);
}

// A temporary file takes the place of standard error. With progress on, each new percent is
// written after a carriage return, three columns wide: 1 of 4 gives " 25%". A repeated percent is
// skipped, and "\r\x1b[K" clears the line before the message. With progress off, only the message
// line is written.
TEST(ScriptParts, ProgressLineOnlyOnATerminalAndClearedBeforeAMessage) {
    for (bool progress : {true, false}) {
        std::FILE* err = std::tmpfile();
        ScriptAnswers answers;
        answers.progress = progress;
        ScriptPrompts prompts(MachineSignals{nullptr, nullptr}, answers, err, nullptr);
        prompts.wait_open();
        prompts.wait_pump(0, 4);
        prompts.wait_pump(1, 4);
        prompts.wait_pump(1, 4);   // the same percent is not written again
        prompts.message(BOX_ERROR, "x\ny");
        std::rewind(err);
        char buf[256] = {};
        std::string got(buf, std::fread(buf, 1, sizeof buf, err));
        std::fclose(err);
        EXPECT_EQ(got, progress ? "\r  0%\r 25%\r\x1b[KERROR: x y\n" : "ERROR: x y\n");
    }
}

// The BIOS asks for more memory than can be had: the update stops before the
// erase with the reservation message and status 3.
TEST(ScriptParts, ReservationThatCannotBeMetStopsBeforeTheErase) {
    // The fake flash has one 64 KiB area and asks for 64 KB to be reserved. The largest block is
    // held to 63 KiB, so the reservation cannot be met. The image file holds different bytes, so
    // an update would have something to write.
    TempDir d;
    const DriveTable drives = test_drives('C', d.path);
    fake_flash_install();
    FakeArea area;
    area.flash = pattern_bytes(65536, 1);
    fake_flash().areas = {area};
    fake_flash().reserve_kb = 64;
    write_test_files(d.path, area_chain("IMG.BIO", 1, "System BIOS", 65536, pattern_bytes(65536, 2)));
    limit_largest_block(63 * 1024);

    // The context takes its memory and load allocations through the seams, which is where
    // limit_largest_block takes effect.
    OperationContext ctx;
    ctx.drives = &drives;
    ctx.areas = discover_areas();
    ctx.memory = operations_memory_seam();
    ctx.load_allocations = load_allocations_seam();
    ScriptRequest req;
    req.op = ScriptOp::UPDATE;
    req.area = "1";
    req.path = "C:\\IMG.BIO";
    req.yes = true;
    testing::internal::CaptureStderr();
    // --yes is set, so no prompt waits for an answer. allocations_succeed lifts the limit right
    // after the run, so later allocations in this process are not held back.
    const int status = script_run(req, ctx, report_areas(), false);
    const std::string err = testing::internal::GetCapturedStderr();
    allocations_succeed();

    EXPECT_EQ(status, 3);
    EXPECT_NE(err.find(std::string("\nERROR: ") + text::RESERVE_FAILED + "\n"), std::string::npos) << err;
    // No routine function of the fake flash may have been called, so nothing was erased or written
    // before the refusal.
    EXPECT_EQ(fake_routine_functions(), std::vector<int>{}) << "nothing may be erased";
    fake_flash_uninstall();
}

}  // namespace
