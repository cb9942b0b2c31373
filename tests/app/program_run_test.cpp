// The real program from the outside: options, the machine folder, the start-up
// refusals and the alarm, read from standard output, the exit status and the
// machine's event log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/message_texts.h"
#include "support/temp_machine.h"

namespace {

namespace fs = std::filesystem;

// The full usage text as the running program prints it: the title line, then the same option lines
// that options_test checks.
const std::string USAGE =
    "romwright (Romwright  R3.0)\nOptions:\t/m - Monochrome Display\n\t\t/t - Use EGA/VGA line count "
    "(43 or 50 line mode)\n\t\t/p - Do not use pointer device\n\t\t/b - Use BIOS INT 10 Display "
    "routines\n";

// The option that points the program at the temporary machine folder.
std::string machine_arg(const TempMachine& tm) { return "--machine=" + tm.folder(); }

// Usage outcomes end the process with status 1, while --help ends it with 0. An unknown "--"
// option prints one "unknown option" line before the usage.
TEST(ProgramRun, UsageTextAndStatus) {
    const std::vector<std::vector<std::string>> cases = {{"/?"}, {"help"}, {"/m", "/x", "/t"}};
    for (const auto& args : cases) {
        ProgramRun r = run_program(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.out, USAGE) << args[0];
    }
    ProgramRun help = run_program({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(USAGE, 0), 0u);
    ProgramRun bad = run_program({"--colour"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "romwright: unknown option --colour\n" + USAGE);
}

// standard_toml's text must contain "interface_version = 2"; 21 is that text's length, so only the
// digit changes.
TEST(ProgramRun, InterfaceVersionOneIsRefused) {
    std::string toml = standard_toml();
    toml.replace(toml.find("interface_version = 2"), 21, "interface_version = 1");
    TempMachine tm(toml);
    // "-m" sets no flag (see options_test), so the run reaches the machine check. It prints the
    // title, a blank line and the refusal.
    ProgramRun r = run_program({machine_arg(tm), "-m"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(text::TITLE) + "\n\n" + text::WRONG_INTERFACE_VERSION + "\n");
}

// The fault makes the system information call fail. The run watches events.log for "alarm
// reason=", and the test needs killed_on_watch, because the alarm never returns.
TEST(ProgramRun, NoFlashServicesPrintsAndSoundsTheAlarm) {
    TempMachine tm(standard_toml("", "[faults]\nsystem_info = \"status\"\n"));
    ProgramRun r = run_program({machine_arg(tm)}, "", tm.file("events.log"), "alarm reason=");
    EXPECT_TRUE(r.killed_on_watch) << "the alarm must be logged and never return";
    EXPECT_EQ(r.out, std::string(text::NO_FLASH_SERVICES) + "\n");
    std::vector<std::string> log = read_lines(tm.file("events.log"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], std::string("alarm reason=\"") + text::NO_FLASH_SERVICES + "\"");
}

// The first argument of standard_toml adds a line to the machine description; here it turns on
// protected mode, which gives a one-line refusal.
TEST(ProgramRun, ProtectedModeRefusesTheInteractiveRun) {
    TempMachine tm(standard_toml("protected_mode = true\n"));
    ProgramRun r = run_program({machine_arg(tm)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(text::VIRTUAL_86) + "\n");
}

// Without a terminal (no controlling one, standard input not one) the
// interactive run cannot show anything: it refuses with one line and status 1.
TEST(ProgramRun, InteractiveRunWithoutATerminalIsRefused) {
    // The child started by run_program has no terminal, so this refusal comes only after the
    // machine folder has been read.
    TempMachine tm(standard_toml());
    ProgramRun r = run_program({machine_arg(tm)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "romwright: the interactive run needs a terminal: standard input is not one and "
              "/dev/tty cannot be opened\n");
}

TEST(ProgramRun, BadMachinesAreRefusedWithOneLineAndNothingWritten) {
    struct Case {
        const char* what;
        std::string toml;          // empty: no machine.toml at all
        std::string expected;      // the line starts with this, after the folder
    };
    const Case cases[] = {
        {"syntax", "[system\n", "/machine.toml:1: syntax: "},
        {"missing field", "[system]\nid = \"X\"\n", "/machine.toml:1: system.id_length_code: missing"},
        {"no machine.toml", "", "/machine.toml:0: machine.toml: cannot be read"},
    };
    for (const Case& c : cases) {
        TempDir d;
        if (!c.toml.empty()) write_file(d.path + "/machine.toml", c.toml);
        ProgramRun r = run_program({"--machine=" + d.path});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out.rfind(d.path + c.expected, 0), 0u) << c.what << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.what;
        size_t entries = 0;
        // The bool adds 0 or 1, counting every directory entry other than machine.toml.
        for (auto& e : fs::directory_iterator(d.path)) entries += e.path().filename() != "machine.toml";
        EXPECT_EQ(entries, 0u) << c.what;
    }
    // A folder that does not exist is reported before any machine.toml is looked for.
    ProgramRun missing = run_program({"--machine=/nonexistent/romwright"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out.rfind("/nonexistent/romwright: no machine folder there", 0), 0u) << missing.out;
}

// A FIFO in place of the description or the event log would hang the start or
// the first event; the start is refused with one line naming the file instead.
TEST(ProgramRun, AFifoInPlaceOfAMachineFileIsRefusedAtStart) {
    // Each file is replaced by a FIFO in turn. The last argument to run_program bounds the run, so
    // a hang shows up as timed_out rather than stalling the test.
    for (const char* file : {"machine.toml", "events.log"}) {
        SCOPED_TRACE(file);
        TempMachine tm(standard_toml());
        fs::remove(tm.file(file));
        ASSERT_EQ(mkfifo(tm.file(file).c_str(), 0644), 0);
        ProgramRun r = run_program({machine_arg(tm)}, "", "", "", 5000);
        EXPECT_FALSE(r.timed_out) << "the start hung";
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out.rfind(tm.file(file), 0), 0u) << r.out;
        EXPECT_NE(r.out.find("a FIFO, not a regular file"), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

// system.bin is the file of area[1]. At the wrong size it is neither resized nor rewritten, and
// the start stops before user.bin is created.
TEST(ProgramRun, WrongSizedFlashFileIsNeverResized) {
    TempMachine tm(standard_toml());
    write_file(tm.file("system.bin"), std::string(4096, 'Z'));
    ProgramRun r = run_program({machine_arg(tm)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("area[1].file"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(tm.file("system.bin")), std::string(4096, 'Z'));
    EXPECT_FALSE(fs::exists(tm.file("user.bin")));
}

// With no --machine, the default folder goes under HOME/.local/share when XDG_DATA_HOME is empty.
// It is made with a folder A and three area files of 256, 96 and 64 KiB. Status 1 only means no
// terminal.
TEST(ProgramRun, DefaultMachineIsCreatedOnFirstRun) {
    TempDir home;
    ProgramRun r = run_program({}, home.path, "", "", 20000, {"HOME=" + home.path, "XDG_DATA_HOME="});
    EXPECT_EQ(r.status, 1);   // no terminal in the test: the interactive run is refused
    std::string m = home.path + "/.local/share/romwright/machine";
    EXPECT_TRUE(fs::is_directory(m + "/A"));
    EXPECT_EQ(fs::file_size(m + "/system-bios.bin"), 262144u);
    EXPECT_EQ(fs::file_size(m + "/user-area.bin"), 98304u);
    EXPECT_EQ(fs::file_size(m + "/language-area.bin"), 65536u);

    // A non-empty XDG_DATA_HOME takes the place of HOME/.local/share.
    TempDir xdg;
    ProgramRun x = run_program({}, xdg.path, "", "", 20000, {"HOME=" + home.path, "XDG_DATA_HOME=" + xdg.path});
    EXPECT_EQ(x.status, 1);
    EXPECT_TRUE(fs::exists(xdg.path + "/romwright/machine/machine.toml"));
}

}  // namespace
