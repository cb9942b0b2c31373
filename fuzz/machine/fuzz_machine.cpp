// Fuzzes the machine.toml reader with whole descriptions, read from memory; an
// accepted one is read again from a file in a folder of this process's own
// (made once, under /dev/shm or else $TMPDIR, removed at exit). Checked: both
// reads give the same description; a refusal is one line without control
// characters that names the file and a line; an accepted description keeps
// every bound the machine layers rely on (areas, names, sizes, files inside the
// machine folder and unique, one place per area on a chip, signatures inside
// their area).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bios/machine_config.h"

namespace {

constexpr const char* MEMORY_NAME = "machine.toml";
std::string g_folder;
std::string g_path;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_machine: %s\n", what);
        std::abort();
    }
}

void remove_folder() {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

std::string make_folder() {
    std::string base = "/dev/shm";
    struct stat st{};
    if (stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(base.c_str(), W_OK) != 0) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string templ = base + "/rw-fuzz-machine-XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return templ;
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0, "cannot create the description file");
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        check(n > 0, "cannot write the description file");
        data += n;
        size -= size_t(n);
    }
    close(fd);
}

// Everything a read gives, as one text, so that two reads compare at once.
std::string describe(const MachineConfig& m) {
    std::string s(m.id, 4);
    for (int v : {int(m.id_length_code), int(m.interface_version), int(m.automatic_request),
                  int(m.protected_mode), int(m.diskette_drives), int(m.routine_size), int(m.reserve_kb),
                  int(m.pre_reset_call), int(m.erase_ms), int(m.program_ms_per_kb), int(m.system_info),
                  int(m.get_area_fails_at), int(m.routine_size_fails), int(m.read_fails),
                  int(m.check_status), int(m.check_carry), int(m.erase_result), int(m.program_result),
                  int(m.backend)})
        s += "," + std::to_string(v);
    s += "|" + m.programmer + "|" + m.chip + "|" + m.layout;
    for (const MachineArea& a : m.areas) {
        s += "|" + std::to_string(a.type) + "," + a.name + "," + std::to_string(a.size) + "," +
             std::to_string(a.available) + std::to_string(a.reboot) + std::to_string(a.whole_image) + "," +
             a.file + "," + std::to_string(a.file_line) + "," + std::to_string(a.signature.offset) + "," +
             a.signature.text + "," + a.region + "," + std::to_string(a.offset) + "," +
             std::to_string(a.place_line);
    }
    return s;
}

// A path of plain names below the machine folder: nothing absolute, no empty,
// "." or ".." step, no control character.
bool inside_folder(const std::string& f) {
    if (f.empty() || f.front() == '/' || f.back() == '/') return false;
    size_t start = 0;
    for (;;) {
        size_t end = f.find('/', start);
        std::string step = f.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (step.empty() || step == "." || step == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (unsigned char c : f)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

void check_refusal(const std::string& error) {
    const std::string name = MEMORY_NAME;
    check(error.rfind(name + ":", 0) == 0, "refusal does not start with the file");
    size_t at = name.size() + 1;
    size_t digits = 0;
    while (at + digits < error.size() && error[at + digits] >= '0' && error[at + digits] <= '9') ++digits;
    check(digits > 0 && error.compare(at + digits, 2, ": ") == 0, "refusal does not name a line");
    for (unsigned char c : error) check(c >= 0x20 && c != 0x7F, "control character in the refusal");
}

void check_accepted(const MachineConfig& m) {
    check(m.areas.size() <= MACHINE_AREAS_MAX, "too many areas");
    check(m.diskette_drives == 1 || m.diskette_drives == 2, "diskette drives");
    check(m.erase_ms <= MACHINE_ERASE_MS_MAX && m.program_ms_per_kb <= MACHINE_PROGRAM_MS_PER_KB_MAX, "timing");
    check(m.get_area_fails_at <= MACHINE_AREAS_MAX && m.check_status >= -1 && m.check_status <= 255, "faults");
    const bool on_chip = m.backend == MachineBackendKind::FLASHROM;
    check(on_chip ? !m.programmer.empty() && m.programmer[0] != '-'
                  : m.programmer.empty() && m.chip.empty() && m.layout.empty(),
          "backend");
    check(m.layout.empty() || m.layout == "ifd" || m.layout == "fmap", "layout");
    for (size_t i = 0; i < m.areas.size(); ++i) {
        const MachineArea& a = m.areas[i];
        check(a.name.size() <= MACHINE_AREA_NAME_MAX, "area name");
        check(a.size >= 1 && a.size <= MACHINE_AREA_SIZE_MAX, "area size");
        if (!a.signature.text.empty())
            check(a.signature.offset < a.size && a.signature.text.size() <= a.size - a.signature.offset,
                  "signature outside its area");
        else
            check(a.signature.offset == 0, "signature offset without a text");
        if (on_chip) {
            check(a.file.empty(), "file on a chip");
            check(a.region.empty() != (a.offset < 0), "not one place on the chip");
            check(a.region.empty() == m.layout.empty(), "region without a layout");
            check(a.place_line >= 1, "place line");
        } else {
            check(a.region.empty() && a.offset == -1, "place on an emulated machine");
            check(inside_folder(a.file), "file outside the machine folder");
            check(a.file != "machine.toml" && a.file != "events.log" && a.file != "A" &&
                      a.file.rfind("A/", 0) != 0,
                  "file takes a name the machine uses");
            check(a.file_line >= 1, "file line");
            for (size_t j = 0; j < i; ++j) check(m.areas[j].file != a.file, "file shared by two areas");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_folder.empty()) {
        g_folder = make_folder();
        g_path = g_folder + "/machine.toml";
        std::atexit(remove_folder);
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    MachineConfig from_memory{};
    std::string error;
    // Read from memory under a fixed name, so that the private folder's random
    // name never changes the path an input takes.
    if (!parse_machine_config(text, MEMORY_NAME, from_memory, error)) {
        check_refusal(error);
        return 0;
    }
    check(error.empty(), "accepted with an error");
    check_accepted(from_memory);

    // An accepted description reads the same from its file (the refusals take
    // the same path after the read, and are left to memory for speed).
    write_file(g_path, data, size);
    MachineConfig from_file{};
    check(load_machine_config(g_path, from_file, error), "refused from the file");
    check(describe(from_memory) == describe(from_file), "memory and file reads differ");
    return 0;
}
