#pragma once
// Running the flashrom program: found on the PATH or in the sbin folders, started
// with an argument list (never through a shell), in its own process group so that
// a hang-up of the terminal does not reach it, with nothing of the program's open
// files. Its output is kept for reading and copied to a log; while it runs, the
// machine's wait hook keeps the program's screen alive.
#include <string>
#include <vector>

// The folders searched after the PATH: where distributions install flashrom.
inline constexpr const char* FLASHROM_SBIN_FOLDERS[] = {"/usr/sbin", "/sbin", "/usr/local/sbin"};

// The path of an executable named flashrom in the folders of path_list (a PATH
// value), then in the sbin folders; empty when there is none.
std::string find_flashrom(const char* path_list);

struct FlashromResult {
    bool started = false;    // false: the program could not be started at all
    int status = -1;         // exit status; -1 when it did not exit normally
    std::string output;      // what it wrote to standard output and standard error
};

// Runs program with args (argv[1...]) in folder cwd. When log_fd >= 0 the command
// line ("$ flashrom ARG..." with every argument quoted as a shell would read it)
// and then the output go to log_fd as they come.
FlashromResult flashrom_run(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd, int log_fd);

// One argument as a POSIX shell reads it back: plain when it is safe, else quoted.
std::string shell_quote(const std::string& arg);
