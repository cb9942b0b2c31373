// The operations for scripts on a terminal: an update without --yes shows the
// image's summary and asks y/n on the terminal, long work draws its percentage
// on standard error in place when that is a terminal (and nothing when it is
// not), and the terminal is left exactly as found: no screens, no modes, the
// line discipline untouched.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "harness.h"
#include "support/flash_files.h"
#include "support/temp_machine.h"

namespace {

constexpr uint32_t SYSTEM_SIZE = 131072;   // area 1 of standard_toml: whole image, re-boot
constexpr uint32_t USER_SIZE = 98304;      // area 2: file by file, no re-boot

constexpr const char* QUESTION = "Erase and re-program this area from the image? [y/N] ";
constexpr const char* NOT_CONFIRMED = "Message: The update was not confirmed. Nothing was written.";

// A machine, a working directory with a chain for each area, and the program's
// arguments on it.
struct TerminalScript {
    TempMachine machine{standard_toml()};
    TempDir work;

    TerminalScript() {
        std::vector<TestFile> system =
            area_chain("IMG.BIO", 1, "System BIOS", SYSTEM_SIZE, pattern_bytes(SYSTEM_SIZE, 7), "Terminal");
        system[0].reserved = "R-X12";
        write_test_files(work.path, system);
        write_test_files(work.path, area_chain("U.USR", 3, "User Area", USER_SIZE,
                                               pattern_bytes(USER_SIZE, 8), "Terminal"));
    }
    E2eLaunch launch(const std::vector<std::string>& args) const {
        E2eLaunch l;
        l.program = ROMWRIGHT_BINARY;
        l.args = {"--machine=" + machine.folder()};
        l.args.insert(l.args.end(), args.begin(), args.end());
        l.cwd = work.path;
        return l;
    }
    bool erased() const { return read_file(machine.file("events.log")).find("erase area=") != std::string::npos; }
};

// What the program did to the terminal besides writing text: "" when nothing.
// The only control sequence a script's run may write is the one that clears
// its progress line.
std::string terminal_changes(const E2eSession& s) {
    const std::string& t = s.transcript();
    for (size_t esc = t.find('\x1b'); esc != std::string::npos; esc = t.find('\x1b', esc + 1))
        if (t.compare(esc + 1, 2, "[K") != 0) return "control sequence at " + std::to_string(esc);
    return s.restore_faults();
}

// The percentages of the progress line in the order drawn ("\r 66%" each).
std::vector<int> percents(const std::string& t) {
    std::vector<int> out;
    for (size_t at = t.find('\r'); at != std::string::npos; at = t.find('\r', at + 1)) {
        const std::string field = t.substr(at + 1, 4);
        if (field.size() == 4 && field[3] == '%' && std::isdigit(static_cast<unsigned char>(field[2])) &&
            field.find_first_not_of(" 0123456789%") == std::string::npos)
            out.push_back(std::stoi(field));
    }
    return out;
}

// An update without --yes on a terminal: the summary, the question, and the
// answer decides. Only "y" goes on; "n" and the end of input refuse it before
// anything is erased.
TEST(ScriptTerminal, UpdateAsksOnTheTerminal) {
    const struct {
        const char* what;
        const char* area;
        const char* answer;   // typed at the question
        int status;
        bool erased;
        std::string last;     // the last message line
    } cases[] = {
        {"n refuses", "1:IMG.BIO", "n\r", 3, false, NOT_CONFIRMED},
        {"end of input refuses", "1:IMG.BIO", "\x04", 3, false, NOT_CONFIRMED},
        {"y on the whole-image area ends in the reset", "1:IMG.BIO", "y\r", 5, true,
         "Message: Re-programming of the system FLASH memory has completed successfully. Re-boot or "
         "reset the system now for the changes to take effect. <ENTER> to Re-boot or press reset."},
        {"y on the file-by-file area", "User Area:U.USR", "y\r", 0, true,
         "Message: Re-programming of the system FLASH memory has completed successfully. <ENTER> to "
         "return to the Main Menu."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalScript t;
        E2eSession s(t.launch({std::string("--update=") + c.area}));
        ASSERT_EQ(s.start_error(), "");
        ASSERT_TRUE(s.wait_until([&] { return s.transcript().find(QUESTION) != std::string::npos; }))
            << s.dump();
        const bool system = c.area[0] == '1';
        const std::string summary = std::string("Data Image Title: Terminal\r\nTimestamp: 01/02/03-04:05\r\n") +
                                    "BIOS Reserved String: " + (system ? "R-X12" : "") + "\r\nArea: " +
                                    (system ? "System BIOS" : "User Area") + "\r\n" + QUESTION;
        EXPECT_NE(s.transcript().find(summary), std::string::npos) << s.transcript();
        // Asked through the line discipline as it was: canonical, echoing.
        const termios asked = s.tty_modes();
        EXPECT_TRUE((asked.c_lflag & ICANON) && (asked.c_lflag & ECHO));
        EXPECT_FALSE(t.erased()) << "erased before the answer";

        s.send_bytes(c.answer);
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_status(), (E2eExit{true, c.status, 0}));
        EXPECT_EQ(t.erased(), c.erased);
        const std::string& out = s.transcript();
        // The message is the last thing written, on a line of its own: after a
        // line end, or at the start of the cleared progress line.
        const std::string last = c.last + "\r\n";
        const size_t at = out.size() - std::min(out.size(), last.size());
        EXPECT_EQ(out.substr(at), last) << out;
        const std::string before = out.substr(0, at);
        EXPECT_TRUE(before.ends_with("\n") || before.ends_with("\r\x1b[K")) << out;
        EXPECT_EQ(terminal_changes(s), "");
    }
}

// The progress line: on a terminal the share of the area done, redrawn in
// place, ending at 100% and cleared before the message; with standard error
// in a file there is no progress line at all.
TEST(ScriptTerminal, ProgressLineOnlyWhenStandardErrorIsATerminal) {
    const uint32_t first_file_percent = 65536 * 100 / USER_SIZE;
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<int> percents;   // as drawn on the terminal
        std::string message;         // the line that follows the cleared progress line
    } cases[] = {
        {"save", {"--save=2:S.USR"}, {first_file_percent, 100}, ""},
        {"verify", {"--verify=2:U.USR"}, {first_file_percent, 100},
         "Message: The Verify of the specified file and the FLASH memory area PASSED."},
        {"update", {"--update=2:U.USR", "--yes"}, {0, first_file_percent, 100},
         "Message: Re-programming of the system FLASH memory has completed successfully. <ENTER> to "
         "return to the Main Menu."},
    };
    for (const auto& c : cases) {
        for (const bool err_is_terminal : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (err_is_terminal ? " on a terminal" : " into a file"));
            TerminalScript t;
            if (c.args[0].rfind("--verify", 0) == 0) {
                // The file to verify is what the area holds: saved by a first run.
                E2eSession save(t.launch({"--save=2:U.USR"}));
                ASSERT_TRUE(save.wait_exit()) << save.dump();
            }
            E2eLaunch launch = t.launch(c.args);
            const std::string err_file = t.work.path + "/stderr.txt";
            if (!err_is_terminal) {
                std::vector<std::string> argv{launch.program};
                argv.insert(argv.end(), launch.args.begin(), launch.args.end());
                launch.run = [argv, err_file] {
                    const int fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) return 126;
                    close(fd);
                    std::vector<char*> p;
                    for (const std::string& a : argv) p.push_back(const_cast<char*>(a.c_str()));
                    p.push_back(nullptr);
                    execv(p[0], p.data());
                    return 127;
                };
            }
            E2eSession s(launch);
            ASSERT_EQ(s.start_error(), "");
            ASSERT_TRUE(s.wait_exit()) << s.dump();
            EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
            EXPECT_EQ(terminal_changes(s), "");
            const std::string err = err_is_terminal ? s.transcript() : read_file(err_file);
            const std::string message = c.message.empty() ? "" : c.message + "\r\n";
            if (err_is_terminal) {
                EXPECT_EQ(percents(err), c.percents) << err;
                // The last percentage, then the line cleared, then the message (or nothing).
                EXPECT_EQ(err.substr(std::min(err.rfind("\r100%"), err.size())), "\r100%\r\x1b[K" + message)
                    << err;
            } else {
                EXPECT_EQ(err.find('%'), std::string::npos) << err;
                EXPECT_EQ(err.find('\r'), std::string::npos) << err;
                if (c.message.empty()) {
                    EXPECT_EQ(err, "");
                } else {
                    EXPECT_TRUE(err.ends_with(c.message + "\n")) << err;
                }
                EXPECT_EQ(s.transcript(), "");
            }
        }
    }
}

}  // namespace
