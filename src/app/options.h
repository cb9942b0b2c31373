#pragma once
// The command line: the program name, the DOS option letters and the Linux
// platform's own "--" options, which are taken out before the letters are read.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/program_state.h"
#include "app/script_options.h"

enum class OptionsOutcome : uint8_t {
    RUN,            // go on with the start
    USAGE,          // usage text printed: end with status 1
    HELP,           // --help printed: end with status 0
    VERSION,        // --version printed: end with status 0
    BAD_PLATFORM,   // an unknown or malformed "--" option: message and usage printed, status 1
};

struct CommandLine {
    std::string machine_folder;                            // --machine=, empty: the default machine
    std::vector<std::pair<char, std::string>> drives;      // --drive=L:FOLDER, in order
    ScriptRequest script;                                  // an operation for scripts, if any
};

// The base name of the program's own path: after the last '\' or '/', up to the
// first '.' or the end, at most 13 characters.
std::string program_name_of(const char* path);

// Reads the arguments (argv[0] is the program's path), sets the program name and
// the option flags in st, fills cmd, prints what the outcome asks for.
OptionsOutcome read_options(int argc, char** argv, ProgramState& st, CommandLine& cmd);
