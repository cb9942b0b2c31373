#pragma once
// Temporary emulated machines for tests: a fresh folder with a machine.toml and
// an A/ folder, removed again when the TempMachine goes away.
#include <cstdint>
#include <string>
#include <vector>

struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

struct TempMachine {
    TempDir dir;
    explicit TempMachine(const std::string& toml);
    std::string folder() const { return dir.path; }
    std::string file(const std::string& name) const { return dir.path + "/" + name; }
};

// A machine.toml with the given [system]/[bios]/[faults] overrides appended to a
// standard two-area machine (type 1 whole image 128 KB reboot, type 3 file by file
// 96 KB). extra is inserted before the areas, e.g. "[faults]\nread_fails = true\n".
std::string standard_toml(const std::string& system_extra = "", const std::string& extra = "");

std::string read_file(const std::string& path);
std::vector<uint8_t> read_bytes(const std::string& path);
void write_file(const std::string& path, const std::string& text);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<std::string> read_lines(const std::string& path);

// Runs the real program with args (no shell) in cwd, standard input closed.
// Waits until it ends, or until the file watch_file contains watch_text (then
// the program is killed and killed_on_watch is set), or until timeout_ms passes
// (then it is killed and timed_out is set).
struct ProgramRun {
    std::string out;          // standard output
    std::string err;          // standard error
    int status = -1;          // exit status when it ended by itself (128 + signal after one)
    bool killed_on_watch = false;
    bool timed_out = false;
};
ProgramRun run_program(const std::vector<std::string>& args, const std::string& cwd = "",
                       const std::string& watch_file = "", const std::string& watch_text = "",
                       int timeout_ms = 20000, const std::vector<std::string>& env = {});
