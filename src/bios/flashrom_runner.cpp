// Starting flashrom and waiting for it while the screen stays alive.
#include "bios/flashrom_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "bios/machine_events.h"

// Declared here for child_environment, which copies the parent's environment.
extern char** environ;

namespace {

bool executable_file(const std::string& path) {
    struct stat st{};
    // Both the regular-file check and the X_OK check are needed: a directory named flashrom can
    // pass X_OK.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

void write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        // Gives up silently on any other error or a zero write, so a failing log never stops the
        // run.
        if (w <= 0) return;
        data += w;
        n -= size_t(w);
    }
}

// The child's environment: the program's own, with the messages in English so
// that they can be read back.
std::vector<std::string> child_environment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        // LANGUAGE is dropped as well, because it can override the message language even when
        // LC_ALL is set.
        if (std::strncmp(*e, "LC_ALL=", 7) == 0 || std::strncmp(*e, "LANGUAGE=", 9) == 0) continue;
        env.emplace_back(*e);
    }
    env.emplace_back("LC_ALL=C");
    return env;
}

}  // namespace

std::string find_flashrom(const char* path_list) {
    std::string list = path_list ? path_list : "";
    size_t at = 0;
    // at <= list.size() lets an entry after a trailing ':' be visited; entries that do not start
    // with '/' are skipped as well as empty ones.
    while (at <= list.size() && !list.empty()) {
        size_t end = list.find(':', at);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(at, end - at);
        // An empty entry is the current folder, which is never searched for a
        // program that writes flash.
        if (!dir.empty() && dir.front() == '/' && executable_file(dir + "/flashrom"))
            return dir + "/flashrom";
        // After the last entry end equals the size, so at becomes size + 1 and the loop ends.
        at = end + 1;
    }
    // The sbin folders are tried only when no PATH entry holds flashrom.
    for (const char* dir : FLASHROM_SBIN_FOLDERS)
        if (executable_file(std::string(dir) + "/flashrom")) return std::string(dir) + "/flashrom";
    return "";
}

std::string shell_quote(const std::string& arg) {
    // An empty argument is not plain, so it is logged as ''.
    bool plain = !arg.empty();
    for (unsigned char c : arg)
        plain = plain && (std::isalnum(c) || std::strchr("-_./:=,+@%", c) != nullptr);
    if (plain) return arg;
    std::string q = "'";
    for (char c : arg) {
        // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

FlashromResult flashrom_run(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd, int log_fd) {
    FlashromResult result;
    if (log_fd >= 0) {
        std::string line = "$ flashrom";
        for (const auto& a : args) line += " " + shell_quote(a);
        line += "\n";
        write_all(log_fd, line.data(), line.size());
    }
    int out[2];
    // On failure started stays false and the output stays empty.
    if (pipe2(out, O_CLOEXEC) != 0) return result;

    std::vector<std::string> env = child_environment();
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is /dev/null so flashrom cannot wait on the terminal; stdout and stderr share
    // one pipe, so the log keeps their order.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group: a hang-up or an interrupt from the terminal is the
    // program's to handle, and the flash work is never cut off halfway by it.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGCHLD}) sigaddset(&defaults, s);
    // The empty mask and default handlers keep signals the parent blocks or ignores from carrying
    // over to flashrom.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so program must be a path such as the one find_flashrom
    // returns.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent's write end must be closed, or read never sees end-of-file and the loop never
    // ends.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        // posix_spawn returns the error number itself rather than setting errno.
        result.output = program + ": " + std::strerror(spawned);
        if (log_fd >= 0) write_all(log_fd, (result.output + "\n").data(), result.output.size() + 1);
        return result;
    }
    result.started = true;

    // Output as it comes; the wait hook between reads and at least every slice.
    using Clock = std::chrono::steady_clock;
    auto last_tick = Clock::now();
    const auto slice = std::chrono::milliseconds(MACHINE_WAIT_SLICE_MS);
    char buf[4096];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // The timeout makes poll return every slice, so the tick also runs while flashrom prints
        // nothing.
        int ready = poll(&p, 1, int(MACHINE_WAIT_SLICE_MS));
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // A read of 0 is end-of-file: every holder of the write end has closed it.
            if (n <= 0) break;
            result.output.append(buf, size_t(n));
            if (log_fd >= 0) write_all(log_fd, buf, size_t(n));
        }
        // Ticks at most once per slice, even while output flows without pause.
        if (Clock::now() - last_tick >= slice) {
            machine_wait_tick();
            last_tick = Clock::now();
        }
    }
    close(out[0]);
    int wstatus = 0;
    // Waits even after a read error, so the child is always reaped; EINTR is retried.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports -1.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    if (log_fd >= 0) {
        std::string end = "# exit status " + std::to_string(result.status) + "\n";
        write_all(log_fd, end.data(), end.size());
    }
    return result;
}
