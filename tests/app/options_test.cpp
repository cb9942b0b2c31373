// The command line: program name, option letters and the platform's "--" options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "app/program_state.h"

namespace {

// The usage text after its title line. Usage outcomes print the title plus this exactly; bad
// platform options print it after their first line.
const std::string USAGE_BODY =
    "Options:\t/m - Monochrome Display\n\t\t/t - Use EGA/VGA line count (43 or 50 line mode)\n"
    "\t\t/p - Do not use pointer device\n\t\t/b - Use BIOS INT 10 Display routines\n";

// The results of one parse: the outcome, everything read_options wrote to standard output, and the
// two structures it fills. state starts value-initialised, so a flag the options never set reads 0
// or false.
struct Parsed {
    OptionsOutcome outcome;
    std::string out;
    CommandLine cmd;
    ProgramState state{};
};

// A program path is put in front as argv[0]. argv points into the strings held by args, which stay
// alive until read_options returns. Standard output is captured around the call so that printed
// text can be compared.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/romwright");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Parsed p{};
    testing::internal::CaptureStdout();
    p.outcome = read_options(int(argv.size()), argv.data(), p.state, p.cmd);
    p.out = testing::internal::GetCapturedStdout();
    return p;
}

// The cases show the name is the last path part after either '/' or '\\', cut at its first '.',
// and held to 13 characters. A name starting with '.' gives an empty string.
TEST(Options, ProgramName) {
    const std::pair<const char*, const char*> cases[] = {
        {"SOMEPATH\\TOOL.EXE", "TOOL"},
        {"/usr/local/bin/romwright", "romwright"},
        {"C:\\UTIL/RW.X.EXE", "RW"},
        {"plain", "plain"},
        {"/opt/averyveryverylongprogramname", "averyveryvery"},
        {"dir/.hidden", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(program_name_of(path), name) << path;
}

// Every case must print the same title and usage. A first argument of "?", "help", "H" or "hello"
// gives usage even when more arguments follow. So do "/?", "/h", "/H", an unknown letter and a
// bare "/".
TEST(Options, UsageRoads) {
    const std::vector<std::vector<std::string>> cases = {
        {"?"}, {"help"}, {"H"}, {"hello", "/m"}, {"/?"}, {"/h"}, {"/H"}, {"/x"}, {"/"},
        {"/m", "/x", "/t"}, {"-m", "/mono", "/q"},
    };
    for (const auto& args : cases) {
        Parsed p = parse(args);
        EXPECT_EQ(p.outcome, OptionsOutcome::USAGE) << args[0];
        EXPECT_EQ(p.out, "romwright (Romwright  R3.0)\n" + USAGE_BODY) << args[0];
    }
}

// /m sets 0001h before the unknown /x ends the scan, so the 0004h that /t would add never appears.
TEST(Options, UnknownLetterStopsTheScan) {
    Parsed p = parse({"/m", "/x", "/t"});
    EXPECT_EQ(p.state.display_options, 0x0001);   // /t was never looked at
}

// From the cases: /m is 1 and /t is 4, and with /p and /b they make 0Fh. Letters match in either
// case, and repeats change nothing. Only the letter after '/' counts, so "/mono" acts as /m. "-m"
// is not taken, and a plain word before "/t" does not stop the scan. /F sets force alone, and /$
// adds use_override.
TEST(Options, Flags) {
    struct Case {
        std::vector<std::string> args;
        uint16_t display;
        bool force;
        bool use_override;
    };
    const Case cases[] = {
        {{}, 0, false, false},
        {{"-m"}, 0, false, false},
        {{"/mono"}, 0x0001, false, false},
        {{"/M", "/p", "/T", "/b"}, 0x000F, false, false},
        {{"/m", "/m", "/m"}, 0x0001, false, false},
        {{"/F", "/$"}, 0, true, true},
        {{"/f"}, 0, true, false},
        {{"image.bio", "/t"}, 0x0004, false, false},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_EQ(p.outcome, OptionsOutcome::RUN);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.state.display_options, c.display);
        EXPECT_EQ(p.state.force, c.force);
        EXPECT_EQ(p.state.use_override, c.use_override);
    }
}

// Drive letters come back upper-cased ('d' gives 'D'), and drives keep the order given. The letter
// option between the "--" options is still read.
TEST(Options, PlatformOptions) {
    Parsed p = parse({"--machine=/tmp/m", "/m", "--drive=d:/srv/img", "--drive=A:/x"});
    EXPECT_EQ(p.outcome, OptionsOutcome::RUN);
    EXPECT_EQ(p.cmd.machine_folder, "/tmp/m");
    ASSERT_EQ(p.cmd.drives.size(), 2u);
    EXPECT_EQ(p.cmd.drives[0], std::make_pair('D', std::string("/srv/img")));
    EXPECT_EQ(p.cmd.drives[1], std::make_pair('A', std::string("/x")));
    EXPECT_EQ(p.state.display_options, 0x0001);

    // The "--" options are taken out first, so a help word behind them still counts.
    EXPECT_EQ(parse({"--machine=/tmp/m", "help"}).outcome, OptionsOutcome::USAGE);

    // --help starts with the usage text and goes on to describe the "--" options. The outcome is
    // HELP, not USAGE.
    Parsed help = parse({"--help"});
    EXPECT_EQ(help.outcome, OptionsOutcome::HELP);
    EXPECT_EQ(help.out.rfind("romwright (Romwright  R3.0)\n" + USAGE_BODY, 0), 0u);
    EXPECT_NE(help.out.find("--machine=FOLDER"), std::string::npos);

    Parsed version = parse({"--version"});
    EXPECT_EQ(version.outcome, OptionsOutcome::VERSION);
    EXPECT_EQ(version.out, "Romwright R3.0\n");

    // Each case is an unknown "--" option or a malformed value. Each gives a first line starting
    // with the program name and ": ", followed by exactly the usage text.
    for (const char* bad : {"--bogus", "--machine=", "--drive=1:/x", "--drive=D", "--drive=D/x", "--"}) {
        Parsed b = parse({bad});
        EXPECT_EQ(b.outcome, OptionsOutcome::BAD_PLATFORM) << bad;
        size_t first_line = b.out.find('\n');
        EXPECT_EQ(b.out.substr(first_line + 1), "romwright (Romwright  R3.0)\n" + USAGE_BODY) << bad;
        EXPECT_EQ(b.out.rfind("romwright: ", 0), 0u) << bad;
    }
}

// The program reads --drive with the drive layer's one parser: the same values
// are taken or refused as drives_parse_option takes or refuses them.
TEST(Options, DriveValues) {
    // One --drive value: whether it is taken, and if so the letter and folder expected back.
    struct Case {
        const char* value;
        bool ok;
        char letter;
        const char* folder;
    };
    // Taken: one letter, a colon, then a non-empty folder, either relative or "/". Refused: no
    // folder, no colon, a digit, an empty value, no letter, two letters, or '[' in the letter
    // place.
    const Case cases[] = {
        {"E:/srv/fw", true, 'E', "/srv/fw"}, {"e:relative/dir", true, 'E', "relative/dir"},
        {"Z:/", true, 'Z', "/"},             {"E:", false, 0, ""},
        {"E/srv", false, 0, ""},             {"1:/srv", false, 0, ""},
        {"", false, 0, ""},                  {":/srv", false, 0, ""},
        {"EE:/srv", false, 0, ""},           {"[:/srv", false, 0, ""},
    };
    for (const Case& c : cases) {
        Parsed p = parse({std::string("--drive=") + c.value});
        EXPECT_EQ(p.outcome, c.ok ? OptionsOutcome::RUN : OptionsOutcome::BAD_PLATFORM) << c.value;
        // Refused values leave nothing further to check. For taken ones the folder must come back
        // exactly as given, and the letter upper-cased.
        if (!c.ok) continue;
        ASSERT_EQ(p.cmd.drives.size(), 1u) << c.value;
        EXPECT_EQ(p.cmd.drives[0], std::make_pair(c.letter, std::string(c.folder))) << c.value;
    }
}

}  // namespace
