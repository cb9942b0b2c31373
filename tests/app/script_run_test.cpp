// The operations for scripts from the outside: the real program on temporary
// machines, each outcome told apart by its exit status, its one line on
// standard error, the machine's event log and the JSON object on standard
// output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/flash_files.h"
#include "support/message_texts.h"
#include "support/streams_run.h"
#include "support/temp_machine.h"

namespace {

namespace fs = std::filesystem;

// The messages with more than one line as a script's line shows them, written out by hand.
constexpr const char* VERIFY_PASSED_LINE =
    "The Verify of the specified file and the FLASH memory area PASSED.";
// Same text as the passed line but ending in FAILED; after a changed file it follows "ERROR: " on
// standard error, and the JSON message carries it without that prefix.
constexpr const char* VERIFY_FAILED_LINE =
    "The Verify of the specified file and the FLASH memory area FAILED.";
// The message that ends an update of an area needing a re-boot; in these tests it comes with exit
// status 5 and the outcome "reset".
constexpr const char* UPDATE_DONE_REBOOT_LINE =
    "Re-programming of the system FLASH memory has completed successfully. Re-boot or reset the "
    "system now for the changes to take effect. <ENTER> to Re-boot or press reset.";
// Expected word for word, including the double space after "Video BIOS.", as the refusal for an
// image check status of 5.
constexpr const char* CHECK_VIDEO_CONFLICT_LINE =
    "There is a conflict between FLASH memory and Video BIOS.  There may be address conflicts "
    "between 0C0000 or 0E0000 or both. Remove add-in modules that conflict at these addresses "
    "and retry the FLASH Update.";

// 131072 is 2 × 65536, so a save of area 1 writes two files, img.bio and img.bi1, each holding
// 65536 bytes of data.
constexpr uint32_t SYSTEM_SIZE = 131072;   // area 1 of standard_toml: type 1, whole image, re-boot
// 98304 is 1.5 × 65536: (98304 + 65535) / 65536 = 2 files, with the second holding only 32768
// bytes of data.
constexpr uint32_t USER_SIZE = 98304;      // area 2: type 3, file by file

// Pairs a temporary machine with an empty working directory, so each test starts from a fresh
// flash, a fresh event log and no host files.
struct ScriptMachine {
    TempMachine machine;
    TempDir work;   // the working directory: host paths are relative to it
    // Defaults to standard_toml(), which has two areas: area 1 is the system image and area 2 is
    // the user area.
    explicit ScriptMachine(const std::string& toml = standard_toml()) : machine(toml) {}

    // Takes the arguments by value, so adding --machine never changes the caller's vector; the
    // program runs with the working directory as its current directory.
    StreamsRun run(std::vector<std::string> args) const {
        // Puts --machine first, so the rest of the arguments keep their order.
        args.insert(args.begin(), "--machine=" + machine.folder());
        return run_program_streams(args, work.path);
    }
    // Reads events.log again on each call, so it holds every event since the machine was created,
    // not just those of the last run.
    std::string log() const { return read_file(machine.file("events.log")); }
};

// Splits on '\n' with no empty last line for a trailing newline: "x\ny\n" gives {"x", "y"},
// "a\n\nb" gives {"a", "", "b"}, and "" gives nothing.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = s.find('\n', pos);
        if (end == std::string::npos) end = s.size();
        lines.push_back(s.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// Returns an empty string when there are no lines, so an empty standard error compares equal to
// "".
std::string last_line(const std::string& s) {
    const std::vector<std::string> lines = lines_of(s);
    return lines.empty() ? std::string() : lines.back();
}

// The status, outcome and message of a run's JSON object, as a JSON reader sees them.
std::string fields(int status, const std::string& outcome, const std::string& message) {
    // Each value is followed by a newline, so fields(0, "done", "None") is "0\ndone\nNone\n";
    // "None" stands where the object has no message.
    return std::to_string(status) + "\n" + outcome + "\n" + message + "\n";
}

// Runs save, verify and update in turn on one machine per area, so the update writes back exactly
// what the save read.
TEST(ScriptRun, SaveVerifyAndUpdateEachKindOfArea) {
    const struct {
        const char* area;      // as the command line names it
        uint32_t size;
        int update_status;
        const char* update_message;
        bool reset;
    } cases[] = {
        {"1", SYSTEM_SIZE, 5, UPDATE_DONE_REBOOT_LINE, true},
        {"user AREA", USER_SIZE, 0, text::UPDATE_DONE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        // A new machine for each row keeps one area's erase and reset lines out of the other row's
        // log.
        ScriptMachine m;
        // The title is 5 characters, well under the limit that the bad-input test exceeds with 32.
        StreamsRun save = m.run({std::string("--save=") + c.area + ":img.bio", "--title=Fleet", "--json"});
        EXPECT_EQ(save.status, 0) << save.err;
        EXPECT_EQ(json_fields(save.out), fields(0, "done", "None"));
        EXPECT_EQ(save.err, "");
        // Works out the number of files by rounding up: 2 for both areas here, so the last file is
        // img.bi1 in both rows.
        const uint32_t files = (c.size + 65535) / 65536;
        // The first file is always a 128-byte header plus a full 65536 bytes, whatever the area's
        // size.
        EXPECT_EQ(fs::file_size(m.work.path + "/img.bio"), 128u + 65536u);
        EXPECT_TRUE(fs::exists(m.work.path + "/img.bi" + std::to_string(files - 1)));
        // The header begins with the title followed by its NUL, so six bytes are compared, the
        // terminator included.
        EXPECT_EQ(read_file(m.work.path + "/img.bio").substr(0, 6), std::string("Fleet\0", 6));

        StreamsRun verify = m.run({std::string("--verify=") + c.area + ":img.bio", "--json"});
        EXPECT_EQ(verify.status, 0);
        EXPECT_EQ(verify.err, std::string("Message: ") + VERIFY_PASSED_LINE + "\n");
        EXPECT_EQ(json_fields(verify.out), fields(0, "passed", VERIFY_PASSED_LINE));

        StreamsRun update = m.run({std::string("--update=") + c.area + ":img.bio", "--yes", "--json"});
        EXPECT_EQ(update.status, c.update_status) << update.err;
        // Only the last line is checked, because the update also prints the image's summary and
        // its question before the message.
        EXPECT_EQ(last_line(update.err), std::string("Message: ") + c.update_message);
        EXPECT_EQ(json_fields(update.out),
                  fields(c.update_status, c.reset ? "reset" : "done", c.update_message));
        // Every update erases, whether or not the area needs a re-boot.
        EXPECT_NE(m.log().find("erase area="), std::string::npos);
        // A line that is exactly "reset" in the log appears only for the area that needs a
        // re-boot.
        EXPECT_EQ(m.log().find("\nreset\n") != std::string::npos, c.reset) << m.log();
    }
}

TEST(ScriptRun, VerifyOfADifferentFileFails) {
    ScriptMachine m;
    // Area 2's save writes user.bin and user.bi1; the second file holds the last 32768 bytes.
    ASSERT_EQ(m.run({"--save=2:user.bin"}).status, 0);
    std::vector<uint8_t> bytes = read_bytes(m.work.path + "/user.bi1");
    // Index 128 + 1000 lies past the header and inside the 32768 bytes of data, so only the data
    // differs and the chain itself stays valid.
    bytes[128 + 1000] ^= 0xFF;
    write_bytes(m.work.path + "/user.bi1", bytes);
    // A verify that finds a difference ends with status 2 and the outcome "differs", not the
    // refusal status 3.
    StreamsRun r = m.run({"--verify=2:user.bin", "--json"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("ERROR: ") + VERIFY_FAILED_LINE + "\n");
    EXPECT_EQ(json_fields(r.out), fields(2, "differs", VERIFY_FAILED_LINE));
}

// A chain with one thing wrong in it, for the rows of the failure table.
std::vector<TestFile> damaged(std::vector<TestFile> files, void (*damage)(std::vector<TestFile>&)) {
    // Takes the chain by value, so the shared good chain stays whole for the later rows.
    damage(files);
    return files;
}
// The second member is the one damaged in each row, so the first file opens and the fault only
// shows while the chain is followed.
void no_second_member(std::vector<TestFile>& f) { f[1].skip = true; }
void damaged_identifier(std::vector<TestFile>& f) { f[1].identifier = "FLASX"; }
// Keeps the header and all of the data except its last 16 bytes, so the row expects INVALID_LENGTH
// and not a missing file.
void short_member(std::vector<TestFile>& f) { f[1].keep = 128 + f[1].data.size() - 16; }

// How many lines of standard error are messages (the image's summary and the
// question are not).
long message_lines(const std::string& err) {
    // rfind(prefix, 0) == 0 tests whether the line starts with the prefix; each line matches at
    // most one of the three.
    long n = 0;
    for (const std::string& line : lines_of(err))
        for (const char* prefix : {"ERROR: ", "Warning: ", "Message: "})
            if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

// Every failure the machine can inject and every fault of a chain, on both
// kinds of area: each ends in its status with exactly one message line, and
// only a failure after the erase began leaves an erase in the machine's log.
TEST(ScriptRun, FailuresEndInTheirStatusAndOneLine) {
    // The system data is built once, so "wrong type" has the right size and only the type is
    // wrong.
    const std::vector<uint8_t> system_data = pattern_bytes(SYSTEM_SIZE, 3);
    const std::vector<TestFile> good = area_chain("IMG.BIO", 1, "System BIOS", SYSTEM_SIZE, system_data);
    const std::vector<TestFile> user =
        area_chain("U.USR", 3, "User Area", USER_SIZE, pattern_bytes(USER_SIZE, 5));
    const std::vector<std::string> update_system{"--update=1:IMG.BIO", "--yes"};
    const std::vector<std::string> update_user{"--update=2:U.USR", "--yes"};
    const struct {
        const char* what;
        std::string faults;                 // [faults] lines
        std::vector<TestFile> files;        // written into the working directory
        std::vector<std::string> args;      // besides --json
        int status;
        std::string line;                   // the one message line on standard error
    } cases[] = {
        {"read failure in a verify", "read_fails = true", good, {"--verify=1:IMG.BIO"}, 3,
         std::string("ERROR: ") + text::READ_FAILED},
        {"read failure in a save", "read_fails = true", {}, {"--save=1:SAVED.BIO"}, 3,
         std::string("ERROR: ") + text::READ_FAILED},
        {"missing file", "", {}, update_system, 3, std::string("ERROR: ") + text::FILE_NOT_FOUND},
        {"wrong type", "", chain_files("IMG.BIO", 3, system_data), update_system, 3,
         std::string("ERROR: ") + text::INVALID_TYPE},
        {"wrong size", "", chain_files("IMG.BIO", 1, pattern_bytes(65536, 3)), update_system, 3,
         std::string("ERROR: ") + text::INVALID_LENGTH},
        {"chain member missing", "", damaged(good, no_second_member), update_system, 3,
         std::string("ERROR: ") + text::CHAIN_FILE_MISSING},
        {"chain member with a damaged identifier", "", damaged(good, damaged_identifier), update_system,
         3, std::string("ERROR: ") + text::CHAIN_FILE_INVALID},
        {"short chain member", "", damaged(good, short_member), update_system, 3,
         std::string("ERROR: ") + text::INVALID_LENGTH},
        {"file by file: chain member missing", "", damaged(user, no_second_member), update_user, 3,
         std::string("ERROR: ") + text::CHAIN_FILE_MISSING},
        {"file by file: damaged identifier", "", damaged(user, damaged_identifier), update_user, 3,
         std::string("ERROR: ") + text::CHAIN_FILE_INVALID},
        {"file by file: short second member", "", damaged(user, short_member), update_user, 3,
         std::string("ERROR: ") + text::INVALID_LENGTH},
        {"check 1", "check_status = 1", good, update_system, 3,
         std::string("ERROR: ") + text::CHECK_NOT_FOR_SYSTEM},
        {"check 1 with /F", "check_status = 1", good, {"--update=1:IMG.BIO", "--yes", "/F"}, 5,
         std::string("Message: ") + UPDATE_DONE_REBOOT_LINE},
        {"check 2 with /F", "check_status = 2", good, {"--update=1:IMG.BIO", "--yes", "/F"}, 3,
         std::string("ERROR: ") + text::CHECK_WRONG_VERSION},
        {"check 3", "check_status = 3", good, update_system, 3,
         std::string("ERROR: ") + text::CHECK_SIZE_OR_ADDRESS},
        {"check 4", "check_status = 4", good, update_system, 3, std::string("ERROR: ") + text::INVALID_TYPE},
        {"check 5", "check_status = 5", good, update_system, 3,
         std::string("ERROR: ") + CHECK_VIDEO_CONFLICT_LINE},
        {"image check call fails", "check_carry = true", good, update_system, 3,
         std::string("ERROR: ") + text::CHECK_NOT_FOR_SYSTEM},
        // No routine to run: the erase is reported failed, and nothing was erased.
        {"routine size call fails", "routine_size_fails = true", good, update_system, 3,
         std::string("ERROR: ") + text::ERASE_FAILED},
        {"no --yes and no terminal", "", good, {"--update=1:IMG.BIO"}, 3,
         "ERROR: The update needs --yes: standard input is not a terminal to confirm it. Nothing "
         "was written."},
        {"erase fails", "erase_result = 1", good, update_system, 4, std::string("ERROR: ") + text::ERASE_FAILED},
        {"program fails", "program_result = 1", good, update_system, 4,
         std::string("ERROR: ") + text::PROGRAM_FAILED},
        {"program verify fails", "program_result = 4", good, update_system, 4,
         std::string("ERROR: ") + text::PROGRAM_VERIFY_FAILED},
        {"file by file: program fails", "program_result = 2", user, update_user, 4,
         std::string("ERROR: ") + text::PROGRAM_FAILED},
    };
    // Each row gets its own machine, so an injected fault or an erase never carries over into the
    // next row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty fault string adds no [faults] section at all.
        ScriptMachine m(standard_toml("", c.faults.empty() ? "" : "[faults]\n" + c.faults + "\n"));
        // Rows with no files leave the working directory empty; for "missing file" this is the
        // point of the row.
        write_test_files(m.work.path, c.files);
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        StreamsRun r = m.run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(last_line(r.err), c.line);
        // Exactly one line has a message prefix, so a failure never prints a warning or a second
        // error line next to its own.
        EXPECT_EQ(message_lines(r.err), 1) << r.err;
        const bool erased = m.log().find("erase area=") != std::string::npos;
        // Statuses 4 and 5 have erased: 4 failed after the erase, and 5 is the update that "check
        // 1 with /F" forces through.
        EXPECT_EQ(erased, c.status >= 4) << m.log();
        // Status 3 means refused, 4 means failed after the erase, and any other status in this
        // table is 5, a completed update that asks for a reset.
        const char* outcome = c.status == 3 ? "refused" : c.status == 4 ? "failed-after-erase" : "reset";
        // The JSON message is the line after its first ": ": "ERROR: X" gives "X", and the "--yes"
        // line keeps its own later ": " because only the first one is cut.
        EXPECT_EQ(json_fields(r.out), fields(c.status, outcome, c.line.substr(c.line.find(": ") + 2)));
    }
}

// Bad input: one line naming the problem, status 1, nothing read or written.
TEST(ScriptRun, BadInputIsOneLineAndStatusOne) {
    // Each row is wrong before anything starts: an unknown area number or name, a missing or empty
    // file name, two operations, --yes on a verify, a title that is too long, and an unusable host
    // path or drive.
    const std::vector<std::vector<std::string>> cases = {
        {"--save=9:img.bio"},
        {"--verify=no such area:img.bio"},
        {"--save=1"},
        {"--save=1:"},
        {"--save=1:img.bio", "--verify=1:img.bio"},
        {"--verify=1:img.bio", "--yes"},
        {"--save=1:img.bio", "--title=" + std::string(32, 'T')},
        {"--save=1:/proc/../../../img.bio", "--drive=C:/nonexistent/romwright"},
    };
    for (const auto& args : cases) {
        // The trace shows the first and last arguments, which tells apart the rows that start with
        // the same option.
        SCOPED_TRACE(args[0] + " " + args.back());
        ScriptMachine m;
        StreamsRun r = m.run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // An empty log shows that the machine was never asked to erase, program or even check
        // anything.
        EXPECT_EQ(m.log(), "");
        // The working directory stays empty, so no partial image file is left behind.
        EXPECT_TRUE(fs::is_empty(m.work.path));
    }
}

TEST(ScriptRun, ListShowsEveryAreaAndItsJsonParses) {
    std::string toml = standard_toml();
    // Adds a third area, of type 2, that is not available; its TOML name holds escaped quotes, a
    // backslash and a tab, which the JSON must escape again.
    toml += "\n[[area]]\ntype = 2\nname = \"Boot \\\"Block\\\"\\\\\\t\"\nsize = 16384\navailable = false\n"
            "reboot = false\nwhole_image = true\nfile = \"boot.bin\"\n";
    ScriptMachine m(toml);
    StreamsRun list = m.run({"--list"});
    EXPECT_EQ(list.status, 0);
    const std::vector<std::string> lines = lines_of(list.out);
    // One line per area, the unavailable one included, in the order of the description.
    ASSERT_EQ(lines.size(), 3u) << list.out;
    EXPECT_NE(lines[0].find("System BIOS"), std::string::npos);
    EXPECT_NE(lines[0].find("whole image"), std::string::npos);
    EXPECT_NE(lines[1].find("file by file"), std::string::npos);
    EXPECT_NE(lines[2].find("not available"), std::string::npos);
    StreamsRun json = m.run({"--list", "--json"});
    EXPECT_EQ(json.status, 0);
    TempDir d;
    write_file(d.path + "/l.json", json.out);
    // Python parses the output as real JSON, checks that the third name survives all its escapes,
    // and prints the count and two flags; the expected line is "3 True False False".
    const std::string check = "python3 -c 'import json,sys; a=json.load(open(sys.argv[1]))[\"areas\"]; "
                              "print(len(a), a[2][\"name\"] == \"Boot \\\"Block\\\"\\\\\\t\", "
                              "a[2][\"available\"], a[1][\"whole_image\"])' " + d.path + "/l.json";
    // Needs python3 on the PATH; fgets then reads the single line it prints.
    FILE* p = popen(check.c_str(), "r");
    char buf[128] = {};
    ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
    pclose(p);
    EXPECT_STREQ(buf, "3 True False False\n");
}

// A machine that asks for the unattended update: a warning, and the script's
// operation runs instead (nothing is programmed).
TEST(ScriptRun, AutomaticRequestWarnsAndRunsTheOperation) {
    // automatic_request = 1 goes into the system section of the description.
    ScriptMachine m(standard_toml("automatic_request = 1\n"));
    StreamsRun r = m.run({"--save=1:img.bio"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Warning: The machine asks for the unattended update. It is not made: the "
                     "operation of the command line runs instead.\n");
    EXPECT_TRUE(fs::exists(m.work.path + "/img.bio"));
    // No "erase" anywhere in the log, so the unattended update was never begun.
    EXPECT_EQ(m.log().find("erase"), std::string::npos);
}

// A start the machine refuses: status 1, its lines on standard error, and with
// --json an object that says the operation never started.
TEST(ScriptRun, RefusedStartKeepsStandardOutputForTheJson) {
    std::string toml = standard_toml();
    // Replaces exactly the 21 characters of "interface_version = 2" with version 1, which the
    // start-up check refuses.
    toml.replace(toml.find("interface_version = 2"), 21, "interface_version = 1");
    ScriptMachine m(toml);
    StreamsRun r = m.run({"--verify=1:img.bio", "--json"});
    EXPECT_EQ(r.status, 1);
    // The refusal happens before any operation, so standard output holds only the JSON object,
    // with status 1 and outcome "not-started".
    EXPECT_EQ(json_fields(r.out), fields(1, "not-started", "None"));
    EXPECT_NE(r.err.find(text::WRONG_INTERFACE_VERSION), std::string::npos) << r.err;
}

}  // namespace
