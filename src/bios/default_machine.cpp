// The default machine's description and its creation on first run.
#include "bios/default_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A system BIOS larger than 64 KB (so that a save makes a chain), a user area
// that is programmed file by file, a language area and one area that the BIOS
// keeps to itself. The text, comments and all, is the commented example machine
// of the documentation, embedded by the build.
constexpr const char* DEFAULT_TOML =
#include "default_machine_toml.inc"
    ;

bool make_dirs_of(const std::string& path, std::string& error) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = part + ": cannot be created (" + std::strerror(errno) + ")";
            return false;
        }
    }
    return true;
}

}  // namespace

const char* default_machine_toml() { return DEFAULT_TOML; }

bool make_default_machine_folder(const std::string& folder, std::string& error) {
    return make_dirs_of(folder, error);
}

std::string default_machine_folder(std::string& error) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/romwright/machine";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/romwright/machine";
    error = "romwright: no place for the default machine (set HOME or XDG_DATA_HOME, or use --machine=FOLDER)";
    return std::string();
}

bool ensure_default_machine(const std::string& folder, std::string& error) {
    std::string toml = folder + "/machine.toml";
    if (access(toml.c_str(), F_OK) == 0) return true;
    if (!make_dirs_of(folder, error)) return false;
    std::string tmp = toml + ".new";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = tmp + ": cannot be created (" + std::strerror(errno) + ")";
        return false;
    }
    size_t n = std::strlen(DEFAULT_TOML);
    bool ok = write(fd, DEFAULT_TOML, n) == ssize_t(n);
    ok = (close(fd) == 0) && ok;
    // Written under another name and renamed, so a machine.toml is never half there.
    if (!ok || rename(tmp.c_str(), toml.c_str()) != 0) {
        error = toml + ": cannot be written (" + std::strerror(errno) + ")";
        unlink(tmp.c_str());
        return false;
    }
    std::string a = folder + "/A";
    if (mkdir(a.c_str(), 0755) != 0 && errno != EEXIST) {
        error = a + ": cannot be created (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}
