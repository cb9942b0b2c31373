// Command-line options. Of a DOS option only the character after '/' counts,
// anything not starting with '/' is ignored, and the first unknown letter prints
// the usage text at once, so "/mono" is /m and "-m" is nothing.
#include "app/options.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/program_state.h"
#include "datafile/drive_table.h"
#include "screens/usage_text.h"

namespace {

// Each effect sets a different part of the state in read_options: OVERRIDE sets use_override,
// FORCE sets force, and DISPLAY ors the row's display_bit into display_options.
enum class OptionEffect : uint8_t { OVERRIDE, DISPLAY, FORCE };

struct OptionLetter {
    char letter;
    OptionEffect effect;
    uint16_t display_bit;
};

// find_letter matches exactly, so each letter has an upper- and a lower-case row; display_bit is
// read only for DISPLAY rows, so the others hold 0.
constexpr OptionLetter OPTION_LETTERS[] = {
    {'$', OptionEffect::OVERRIDE, 0},
    {'B', OptionEffect::DISPLAY, DISPLAY_BIOS},      {'b', OptionEffect::DISPLAY, DISPLAY_BIOS},
    {'F', OptionEffect::FORCE, 0},                   {'f', OptionEffect::FORCE, 0},
    {'M', OptionEffect::DISPLAY, DISPLAY_MONO},      {'m', OptionEffect::DISPLAY, DISPLAY_MONO},
    {'P', OptionEffect::DISPLAY, DISPLAY_NO_MOUSE},  {'p', OptionEffect::DISPLAY, DISPLAY_NO_MOUSE},
    {'T', OptionEffect::DISPLAY, DISPLAY_LINES},     {'t', OptionEffect::DISPLAY, DISPLAY_LINES},
};

constexpr size_t PROGRAM_NAME_MAX = 13;

// A lone "/" passes '\0', which no row holds, so it returns nullptr and the usage text follows.
const OptionLetter* find_letter(char c) {
    for (const auto& o : OPTION_LETTERS)
        if (o.letter == c) return &o;
    return nullptr;
}

OptionsOutcome platform_error(const char* program_name, const std::string& message) {
    std::printf("%s: %s\n", program_name, message.c_str());
    print_usage(program_name);
    return OptionsOutcome::BAD_PLATFORM;
}

// A script's options are wrong: one line on standard error, no usage text, so
// that the line is what the script's log shows.
OptionsOutcome script_problem(const char* program_name, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", program_name, problem.c_str());
    return OptionsOutcome::BAD_PLATFORM;
}

// One "--" option; false with an outcome when the start ends here.
bool read_platform_option(std::string_view arg, const char* program_name, CommandLine& cmd,
                          OptionsOutcome& outcome) {
    // substr clamps to the argument's length, so a shorter argument such as "--mach" matches
    // neither prefix and ends up as an unknown option.
    constexpr std::string_view MACHINE = "--machine=", DRIVE = "--drive=";
    if (arg == "--help") {
        print_usage(program_name);
        print_platform_options();
        outcome = OptionsOutcome::HELP;
        return false;
    }
    if (arg == "--version") {
        std::printf("%s\n", "Romwright R3.0");
        outcome = OptionsOutcome::VERSION;
        return false;
    }
    // A later --machine= replaces an earlier one.
    if (arg.substr(0, MACHINE.size()) == MACHINE) {
        std::string_view folder = arg.substr(MACHINE.size());
        if (folder.empty()) {
            outcome = platform_error(program_name, "--machine= needs a folder");
            return false;
        }
        cmd.machine_folder = std::string(folder);
        return true;
    }
    if (arg.substr(0, DRIVE.size()) == DRIVE) {
        char letter = 0;
        std::string folder;
        if (!drive_option_parse(std::string(arg.substr(DRIVE.size())), &letter, &folder)) {
            outcome = platform_error(program_name, "--drive= takes a drive letter, a colon and a folder (--drive=D:/srv/images)");
            return false;
        }
        // Mappings are kept in command-line order, duplicates included, for set_up_drives to apply
        // one after the other.
        cmd.drives.emplace_back(letter, std::move(folder));
        return true;
    }
    // A true result means the option belongs to scripts; an empty problem means it was accepted.
    std::string problem;
    if (script_option_read(arg, &cmd.script, &problem)) {
        if (problem.empty()) return true;
        outcome = script_problem(program_name, problem);
        return false;
    }
    outcome = platform_error(program_name, "unknown option " + std::string(arg));
    return false;
}

}  // namespace

std::string program_name_of(const char* path) {
    // A null path gives an empty name.
    if (!path) return std::string();
    const char* start = path;
    // start moves past every separator, so "C:\BIN\RW.EXE" gives "RW".
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') start = p + 1;
    std::string name;
    for (const char* p = start; *p && *p != '.' && name.size() < PROGRAM_NAME_MAX; ++p) name += *p;
    return name;
}

OptionsOutcome read_options(int argc, char** argv, ProgramState& st, CommandLine& cmd) {
    std::string name = program_name_of(argc > 0 ? argv[0] : "");
    // snprintf cuts the name to the size of st.program_name.
    std::snprintf(st.program_name, sizeof st.program_name, "%s", name.c_str());

    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) {
        // The "--" options are read as they come, and the first one that ends the start returns
        // before any letter is read: "--help /x" prints the help, not the usage text.
        if (std::strncmp(argv[i], "--", 2) == 0) {
            OptionsOutcome outcome = OptionsOutcome::RUN;
            if (!read_platform_option(argv[i], st.program_name, cmd, outcome)) return outcome;
        } else {
            args.push_back(argv[i]);
        }
    }

    // A bad script request is reported before any letter is looked at.
    if (const std::string problem = script_request_problem(cmd.script); !problem.empty())
        return script_problem(st.program_name, problem);
    // Only the first non-"--" argument is tested, and it needs no '/': "help" prints the usage
    // text.
    if (!args.empty()) {
        char c = args[0][0];
        if (c == '?' || c == 'h' || c == 'H') {
            print_usage(st.program_name);
            return OptionsOutcome::USAGE;
        }
    }
    for (const char* a : args) {
        // Only a[1] decides the option, so "/mono" acts as "/m".
        if (a[0] != '/') continue;
        const OptionLetter* o = find_letter(a[1]);
        if (!o) {
            print_usage(st.program_name);
            return OptionsOutcome::USAGE;
        }
        switch (o->effect) {
        case OptionEffect::OVERRIDE: st.use_override = true; break;
        case OptionEffect::FORCE: st.force = true; break;
        // Bits accumulate, so repeating a letter changes nothing.
        case OptionEffect::DISPLAY: st.display_options |= o->display_bit; break;
        }
    }
    return OptionsOutcome::RUN;
}
