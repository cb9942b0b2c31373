// The program run with its two output streams in files.
#include "support/streams_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "support/temp_machine.h"

StreamsRun run_program_streams(const std::vector<std::string>& args, const std::string& cwd,
                               int timeout_ms) {
    TempDir files;
    const std::string out_path = files.path + "/out", err_path = files.path + "/err";
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setsid();
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        std::string bin = ROMWRIGHT_BINARY;
        argv.push_back(bin.data());
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    StreamsRun run;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) {
            run.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeout_ms)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.out = read_file(out_path);
    run.err = read_file(err_path);
    return run;
}

std::string json_fields(const std::string& json_text) {
    TempDir d;
    write_file(d.path + "/in.json", json_text);
    const std::string command =
        "python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
        "print(d[\"status\"]); print(d[\"outcome\"]); print(d[\"message\"])' " + d.path +
        "/in.json 2>/dev/null";
    std::string fields;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) fields.append(buf, n);
        if (pclose(p) != 0) fields.clear();
    }
    return fields;
}
