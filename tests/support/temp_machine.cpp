// Temporary machine folders and a runner for the real program.
#include "support/temp_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// The root is ROMWRIGHT_TEST_TMP when it is set and non-empty, otherwise the system temp folder.
// mkdtemp replaces the six X's in place, which is why templ must be writable and why path is set
// only after mkdtemp succeeds.
TempDir::TempDir() {
    const char* base = std::getenv("ROMWRIGHT_TEST_TMP");
    std::string root = base && *base ? base : fs::temp_directory_path().string();
    fs::create_directories(root);
    std::string templ = root + "/rwtest-XXXXXX";
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path, ec);
}

// The file and the A folder go into dir, which, as the only member, is created before this body
// runs.
TempMachine::TempMachine(const std::string& toml) {
    write_file(file("machine.toml"), toml);
    fs::create_directories(file("A"));
}

// system_extra lands inside [system] after its three keys. extra follows on its own line, so it
// can open new tables that come before the two [[area]] entries.
std::string standard_toml(const std::string& system_extra, const std::string& extra) {
    return "[system]\nid = \"X12 \"\nid_length_code = 1\ninterface_version = 2\n" + system_extra +
           "\n" + extra +
           "\n[[area]]\ntype = 1\nname = \"System BIOS\"\nsize = 131072\navailable = true\n"
           "reboot = true\nwhole_image = true\nfile = \"system.bin\"\n"
           "\n[[area]]\ntype = 3\nname = \"User Area\"\nsize = 98304\navailable = true\n"
           "reboot = false\nwhole_image = false\nfile = \"user.bin\"\n";
}

std::string read_file(const std::string& path) {
    // A missing or unreadable file gives an empty string, not an error. The watch check in
    // run_program depends on this while the file does not exist yet.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::string s = read_file(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

ProgramRun run_program(const std::vector<std::string>& args, const std::string& cwd,
                       const std::string& watch_file, const std::string& watch_text,
                       int timeout_ms, const std::vector<std::string>& env) {
    TempDir err_folder;
    const std::string err_path = err_folder.path + "/err";
    int pipefd[2];
    // O_CLOEXEC keeps both pipe ends out of the executed program. The only exception is descriptor
    // 1: dup2 creates it without the flag.
    if (pipe2(pipefd, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        // Standard input reads from /dev/null, so a program that waits for keys sees end of input
        // instead of hanging.
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        // Standard error goes to a file rather than a second pipe, so the child cannot block on a
        // full error pipe while the parent polls only standard output.
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        setsid();   // no controlling terminal: the bell has nowhere to go
        // Exit codes 126 and 127 tell a failed chdir apart from a failed exec in the reported
        // status.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        // putenv keeps the pointers themselves. They stay valid because this child only execs or
        // exits after this point.
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        std::string bin = ROMWRIGHT_BINARY;
        argv.push_back(bin.data());
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    ProgramRun run;
    auto start = std::chrono::steady_clock::now();
    bool open_pipe = true;
    for (;;) {
        if (open_pipe) {
            pollfd p{pipefd[0], POLLIN, 0};
            // Each poll waits at most 20 ms, so the exit, watch and timeout checks below run at
            // least that often even while the program writes nothing.
            if (poll(&p, 1, 20) > 0) {
                char buf[4096];
                ssize_t n = read(pipefd[0], buf, sizeof buf);
                if (n > 0) run.out.append(buf, size_t(n));
                else open_pipe = false;
            }
        } else {
            usleep(20000);
        }
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) {
            // Drain what is left.
            char buf[4096];
            ssize_t n;
            while (open_pipe && (n = read(pipefd[0], buf, sizeof buf)) > 0) run.out.append(buf, size_t(n));
            // A program ended by signal 11, for example, reports 128 + 11 = 139.
            run.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        // The watch file is read again in full every round.
        bool watched = !watch_file.empty() && read_file(watch_file).find(watch_text) != std::string::npos;
        bool late = std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeout_ms);
        // If the watch text shows up in the same round that the deadline passes, the run counts as
        // killed_on_watch, not timed_out.
        if (watched || late) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            run.killed_on_watch = watched;
            run.timed_out = !watched;
            break;
        }
    }
    close(pipefd[0]);
    // The error file is read only after the child has been reaped, and err_folder removes it when
    // the function returns.
    run.err = read_file(err_path);
    return run;
}
