// Every failure the emulated machine can inject, and every fault of a chain of
// FLASH Data Files, through the real program: on a pseudo-terminal each shows
// exactly its one message and the MAIN MENU follows, with nothing erased when
// the failure came before the erase; the check statuses that go on end in the
// finished update. The same table runs unattended, where every failure ends in
// the logged alarm and never in status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "support/flash_files.h"
#include "support/message_texts.h"
#include "support/temp_machine.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t SYSTEM_SIZE = 131072;   // area 1 of standard_toml: whole image, re-boot
constexpr uint32_t USER_SIZE = 98304;      // area 2: file by file, no re-boot

// The operations by their line of the MAIN MENU; Exit is the line after them.
enum class Op { VERIFY, SAVE, UPDATE };
constexpr int EXIT_LINE = 3;

struct FailureCase {
    const char* what;
    std::string faults;                         // lines of [faults]
    const char* message;                        // the one message; null: the update succeeds
    bool erased;                                // events.log shows an erase
    Op op = Op::UPDATE;
    int area = 0;                               // 0 System BIOS, 1 User Area
    void (*damage)(std::vector<TestFile>&) = nullptr;   // null: the chain as written
    bool loads = true;                          // the file loads: VERIFY IMAGE shows
    bool force = false;                         // /F
};

void no_second_member(std::vector<TestFile>& f) { f[1].skip = true; }
void damaged_identifier(std::vector<TestFile>& f) { f[1].identifier = "FLASX"; }
void wrong_type(std::vector<TestFile>& f) { f[0].type = 4; }
void short_member(std::vector<TestFile>& f) { f[1].keep = 128 + f[1].data.size() - 16; }

const FailureCase CASES[] = {
    // what, [faults], message, erased, operation, area, damage, loads, /F
    {"read failure in a verify", "read_fails = true", text::READ_FAILED, false, Op::VERIFY},
    {"read failure in a save", "read_fails = true", text::READ_FAILED, false, Op::SAVE},
    {"check status 0 goes on", "check_status = 0", nullptr, true},
    {"check status 1", "check_status = 1", text::CHECK_NOT_FOR_SYSTEM, false},
    {"check status 1 with /F goes on", "check_status = 1", nullptr, true, Op::UPDATE, 0, nullptr, true, true},
    {"check status 2", "check_status = 2", text::CHECK_WRONG_VERSION, false},
    {"check status 3", "check_status = 3", text::CHECK_SIZE_OR_ADDRESS, false},
    {"check status 4", "check_status = 4", text::INVALID_TYPE, false},
    {"check status 5", "check_status = 5", text::CHECK_VIDEO_CONFLICT, false},
    {"check status 6 goes on", "check_status = 6", nullptr, true},
    {"check status 7 goes on", "check_status = 7", nullptr, true},
    {"image check call failed", "check_carry = true", text::CHECK_NOT_FOR_SYSTEM, false},
    // No room for the routine: the erase cannot run and reports so, with nothing erased.
    {"routine size call failed", "routine_size_fails = true", text::ERASE_FAILED, false},
    {"erase failure", "erase_result = 1", text::ERASE_FAILED, true},
    {"program result 4", "program_result = 4", text::PROGRAM_VERIFY_FAILED, true},
    {"program result 2", "program_result = 2", text::PROGRAM_FAILED, true},
    {"chain member missing", "", text::CHAIN_FILE_MISSING, false, Op::UPDATE, 0, no_second_member, false},
    {"chain member with a damaged identifier", "", text::CHAIN_FILE_INVALID, false, Op::UPDATE, 0,
     damaged_identifier, false},
    {"first file of a wrong type", "", text::INVALID_TYPE, false, Op::UPDATE, 0, wrong_type, false},
    {"short chain member", "", text::INVALID_LENGTH, false, Op::UPDATE, 0, short_member, false},
    // File by file: the members after the first are programmed one by one, but
    // each is looked at (header and length) before anything is erased.
    {"file by file: chain member missing", "", text::CHAIN_FILE_MISSING, false, Op::UPDATE, 1,
     no_second_member, false},
    {"file by file: damaged identifier", "", text::CHAIN_FILE_INVALID, false, Op::UPDATE, 1,
     damaged_identifier, false},
    {"file by file: short second member", "", text::INVALID_LENGTH, false, Op::UPDATE, 1, short_member,
     false},
};

// The machine of a case: the standard one with its faults, the BIOS asking for
// the unattended update when automatic is set.
std::string machine_toml(const FailureCase& c, bool automatic) {
    std::string extra = "[bios]\nerase_ms = 0\nprogram_ms_per_kb = 0\n";
    if (!c.faults.empty()) extra += "[faults]\n" + c.faults + "\n";
    return standard_toml(automatic ? "automatic_request = 1\n" : "", extra);
}

// The chain of the case's area, damaged as the case says, written into folder
// with first as the name of its first file.
std::vector<uint8_t> write_chain(const FailureCase& c, const std::string& folder, const std::string& first) {
    const uint32_t size = c.area == 0 ? SYSTEM_SIZE : USER_SIZE;
    std::vector<uint8_t> image = pattern_bytes(size, 23);
    std::vector<TestFile> files = c.area == 0 ? area_chain(first, 1, "System BIOS", size, image, "Matrix")
                                              : area_chain(first, 3, "User Area", size, image, "Matrix");
    if (c.damage) c.damage(files);
    write_test_files(folder, files);
    return image;
}

bool logged(const std::vector<std::string>& log, const std::string& prefix) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

const std::string MENU_TOP = "  ║  Verify Flash Memory Area with a File";

// The text of the message box on the screen: the rows between its frame's top
// and the line above its button, without the frame. Empty when no box shows.
std::string box_text(const E2eSession& s, const char* title) {
    const auto top = s.find_text(std::string(" ") + title + " ");
    if (!top) return "";
    int left = top->col;
    while (left > 0 && s.cell(top->row, left).text != "╔") --left;
    std::string text;
    for (int row = top->row + 1; row < s.rows(); ++row) {
        std::string inner;
        for (int col = left + 1; col < s.cols() && s.cell(row, col).text != "║"; ++col)
            inner += s.cell(row, col).text;
        if (inner.find("───") != std::string::npos) break;   // the line above the button
        if (row > top->row + 1) text += '\n';
        text += inner.substr(0, inner.find_last_not_of(' ') + 1);
    }
    return text;
}

// True when the box text is the message as the box wraps it: the message's
// own blanks and line breaks in order, a line end standing for the blanks
// where the box broke the line.
bool wraps_to(const std::string& shown, const std::string& message) {
    size_t m = 0;
    size_t line_start = 0;
    while (line_start <= shown.size()) {
        const size_t end = std::min(shown.find('\n', line_start), shown.size());
        const std::string line = shown.substr(line_start, end - line_start);
        if (line_start > 0) {
            // Between two lines of the box: the message's break, or the blanks the wrap ate.
            if (m < message.size() && message[m] == '\n') {
                ++m;
            } else {
                const size_t blanks = message.find_first_not_of(' ', m);
                if (blanks == m) return false;
                m = blanks == std::string::npos ? message.size() : blanks;
            }
        }
        if (message.compare(m, line.size(), line) != 0) return false;
        m += line.size();
        line_start = end + 1;
    }
    return m == message.size();
}

TEST(FailureMatrixBoxText, WrapsToTakesOnlyTheMessageAsWrapped) {
    const struct {
        const char* shown;
        const char* message;
        bool match;
    } cases[] = {
        {"one two\nthree", "one two three", true},
        {"type.\nThis", "type.  This", true},       // a double blank eaten by the wrap
        {"a\n\nb", "a\n\nb", true},                 // the message's own empty line
        {"one two\nthree", "one two  three.", false},
        {"one tvo\nthree", "one two three", false},
        {"type. This", "type.  This", false},       // a double blank lost inside a line
        {"one twothree", "one two three", false},
        {"one two", "one two three", false},
    };
    for (const auto& c : cases) EXPECT_EQ(wraps_to(c.shown, c.message), c.match) << c.shown;
}

testing::AssertionResult to_main_menu(E2eSession& s) {
    if (!s.start_error().empty()) return testing::AssertionFailure() << s.start_error();
    if (!s.wait_for_text("<Enter> to continue")) return testing::AssertionFailure() << "no title\n" << s.dump();
    s.type_key(VTERM_KEY_ENTER);
    if (!s.wait_for_row(4, MENU_TOP)) return testing::AssertionFailure() << "no MAIN MENU\n" << s.dump();
    return testing::AssertionSuccess();
}

// From the MAIN MENU to the end of the case's operation; first is the name
// typed in the file dialog (the chain's first file, or the name to save to).
testing::AssertionResult run_operation(E2eSession& s, const FailureCase& c, const std::string& first) {
    auto failed = [&](const char* step) { return testing::AssertionFailure() << step << "\n" << s.dump(); };
    for (int i = 0; i < int(c.op); ++i) s.type_key(VTERM_KEY_DOWN);
    s.type_key(VTERM_KEY_ENTER);
    const char* titles[] = {"Verify FLASH Area", "Save FLASH Area", "Update FLASH Area"};
    if (!s.wait_for_text(titles[int(c.op)])) return failed("no area menu");
    for (int i = 0; i < c.area; ++i) s.type_key(VTERM_KEY_DOWN);
    s.type_key(VTERM_KEY_ENTER);
    if (c.op == Op::SAVE) {
        if (!s.wait_for_text("receive saved FLASH data")) return failed("no save dialog");
        s.type_key(VTERM_KEY_END);
        for (int i = 0; i < 20; ++i) s.type_key(VTERM_KEY_BACKSPACE);
        s.type_text(first);
        s.type_key(VTERM_KEY_ENTER);
        if (!s.wait_for_text("Data Image Information")) return failed("no information dialog");
        s.type_key(VTERM_KEY_ENTER);
        return testing::AssertionSuccess();
    }
    if (!s.wait_for_text("Enter Path")) return failed("no file dialog");
    for (int i = 0; i < 20; ++i) s.type_key(VTERM_KEY_DEL);
    s.type_text(first);
    s.type_key(VTERM_KEY_ENTER);
    if (c.op == Op::UPDATE && c.loads) {
        if (!s.wait_for_text("VERIFY IMAGE")) return failed("no VERIFY IMAGE");
        s.type_key(VTERM_KEY_ENTER);   // Continue with programming
    }
    return testing::AssertionSuccess();
}

TEST(FailureMatrix, EachFailureShowsItsOneMessageAndTheMainMenuFollows) {
    for (const FailureCase& c : CASES) {
        SCOPED_TRACE(c.what);
        TempMachine machine(machine_toml(c, false));
        TempDir work;
        const std::string first = c.area == 0 ? "IMG.BIO" : "U.USR";
        const std::vector<uint8_t> image =
            c.op == Op::SAVE ? std::vector<uint8_t>() : write_chain(c, work.path, first);

        E2eLaunch launch;
        launch.program = ROMWRIGHT_BINARY;
        launch.args = {"--machine=" + machine.folder(), "--drive=C:" + work.path, "/m"};
        if (c.force) launch.args.push_back("/F");
        launch.cwd = work.path;
        E2eSession s(launch);
        ASSERT_TRUE(to_main_menu(s));
        // The machine's flash as the program found it (made on its first start).
        const std::string flash_file = machine.file(c.area == 0 ? "system.bin" : "user.bin");
        const std::vector<uint8_t> before = read_bytes(flash_file);
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(run_operation(s, c, first));

        if (c.message == nullptr) {
            ASSERT_TRUE(s.wait_for_text(" Message ")) << s.dump();
            EXPECT_TRUE(wraps_to(box_text(s, "Message"), text::UPDATE_DONE_REBOOT))
                << box_text(s, "Message") << "\n" << s.dump();
            s.type_key(VTERM_KEY_ENTER);   // the re-boot
            ASSERT_TRUE(s.wait_exit()) << s.dump();
            EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
            EXPECT_EQ(read_lines(machine.file("events.log")).back(), "reset");
            EXPECT_EQ(read_bytes(machine.file("system.bin")), image);
        } else {
            ASSERT_TRUE(s.wait_for_text(" ERROR ")) << s.dump();
            EXPECT_TRUE(wraps_to(box_text(s, "ERROR"), c.message)) << box_text(s, "ERROR") << "\n" << s.dump();
            s.type_key(VTERM_KEY_ENTER);
            // Back at the MAIN MENU with no other message; its highlight still
            // on the operation, from where Exit is one line away.
            ASSERT_TRUE(s.wait_until([&] { return !s.find_text(" ERROR ") && s.row_text(4).rfind(MENU_TOP, 0) == 0; }))
                << s.dump();
            s.settle(std::chrono::milliseconds(100));
            EXPECT_FALSE(s.find_text(" ERROR ").has_value()) << "a second message\n" << s.dump();
            EXPECT_FALSE(s.find_text(" Message ").has_value()) << s.dump();
            for (int i = int(c.op); i < EXIT_LINE; ++i) s.type_key(VTERM_KEY_DOWN);
            s.type_key(VTERM_KEY_ENTER);
            ASSERT_TRUE(s.wait_exit()) << s.dump();
            EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
            if (!c.erased) {
                EXPECT_EQ(read_bytes(flash_file), before);
            }
            // A save that could not read wrote nothing.
            if (c.op == Op::SAVE) {
                EXPECT_EQ(std::distance(fs::directory_iterator(work.path), fs::directory_iterator()), 0);
            }
        }
        EXPECT_EQ(s.restore_faults(), "");
        EXPECT_EQ(logged(read_lines(machine.file("events.log")), "erase "), c.erased);
    }
}

// Unattended: the recovery chain on the machine's diskette in place of the
// chosen file. Only the updates of the first area take part (the unattended
// update neither reads the flash nor picks another area).
TEST(FailureMatrix, UnattendedEveryFailureEndsInTheLoggedAlarm) {
    for (const FailureCase& c : CASES) {
        if (c.op != Op::UPDATE || c.area != 0) continue;
        SCOPED_TRACE(c.what);
        TempMachine machine(machine_toml(c, true));
        const std::string log = machine.file("events.log");
        const std::vector<uint8_t> image = write_chain(c, machine.file("A"), "BIOSX12.REC");
        std::vector<std::string> args{"--machine=" + machine.folder()};
        if (c.force) args.push_back("/F");
        const bool alarm = c.message != nullptr;
        ProgramRun run = run_program(args, machine.folder(), alarm ? log : "", alarm ? "alarm reason=" : "");

        EXPECT_FALSE(run.timed_out) << run.out;
        const std::vector<std::string> lines = read_lines(log);
        ASSERT_FALSE(lines.empty());
        if (alarm) {
            EXPECT_TRUE(run.killed_on_watch) << "ended by itself with status " << run.status;
            std::string reason;
            for (char ch : std::string(c.message)) reason += ch == '\n' ? std::string("\\n") : std::string(1, ch);
            EXPECT_EQ(lines.back(), "alarm reason=\"" + reason + "\"");
            EXPECT_FALSE(logged(lines, "success-signal"));
        } else {
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(lines.back(), "success-signal");
            EXPECT_EQ(read_bytes(machine.file("system.bin")), image);
        }
        EXPECT_EQ(logged(lines, "erase "), c.erased);
    }
}

}  // namespace
