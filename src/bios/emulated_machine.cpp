// The emulated machine as a flash services back end: it answers the five BIOS
// calls from machine.toml and the backing files, runs routines that are valid
// routine texts, and writes every machine-level event to events.log at once.
#include "bios/emulated_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bios/image_judgement.h"
#include "bios/machine_answers.h"
#include "bios/machine_files.h"
#include "bios/routine_text.h"

namespace {

// Carry set with AH = 1; flash_read_area and flash_get_area pass AH on as the status, so every
// refusal below reads as status 1.
constexpr FlashRegs CARRY_FAIL{true, 0x01, 0, 0, 0, 0, 0};
// Largest piece handed to one pwrite, and the size of the fill buffers for erasing and for the
// factory pattern. It is a multiple of 16, so factory records never straddle two pieces.
constexpr size_t IO_CHUNK = 1 << 20;

// ctx is always the EmulatedMachine whose address machine_open put into the back end and hooks, so
// the machine must stay where it was opened; its copying is deleted.
EmulatedMachine& self(void* ctx) { return *static_cast<EmulatedMachine*>(ctx); }

// The time real flash takes (the optional timing fields of [bios]), slept through
// machine_sleep: never spun, and the program's screen is kept alive meanwhile.
void take_time(uint64_t ms) {
    // A timing field of 0 adds no delay at all.
    if (ms > 0) machine_sleep(ms);
}

// Loops until all n bytes are at their place: EINTR is retried, and a short write moves data, n
// and the offset on together. A write of 0 bytes counts as failure, so the loop cannot spin.
bool write_all_at(int fd, const uint8_t* data, size_t n, off_t at) {
    while (n > 0) {
        ssize_t w = pwrite(fd, data, n < IO_CHUNK ? n : IO_CHUNK, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
        at += w;
    }
    return true;
}

// Unlike the writer, it asks for everything at once. Reaching end of file early (pread answering
// 0) is a failure, so a read never comes back partly filled.
bool read_all_at(int fd, uint8_t* data, size_t n, off_t at) {
    while (n > 0) {
        ssize_t r = pread(fd, data, n, at);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        data += r;
        n -= size_t(r);
        at += r;
    }
    return true;
}

// With no log open the line is dropped without complaint. The result of write is ignored, so a
// full disk never fails a flash call.
void log_line(EmulatedMachine& m, const std::string& line) {
    if (m.log_fd < 0) return;
    std::string l = line + "\n";
    // One write per line, so that a line is never interleaved or half-written by us.
    ssize_t ignored = write(m.log_fd, l.data(), l.size());
    (void)ignored;
}

// DB00h from the backing file. The requested offset plus length must lie inside the area. For
// example, an area of 65536 bytes with offset 61440 and length 8192 is refused, since 61440 + 8192
// = 69632. read_fails injects a failure of every read.
FlashRegs do_read_area(void* ctx, const FlashFileHeader* req, uint8_t* dest) {
    EmulatedMachine& m = self(ctx);
    if (m.config.read_fails || !req) return CARRY_FAIL;
    int idx = find_area(m.config, req->area_type, req->area_name);
    if (idx < 0) return CARRY_FAIL;
    uint64_t off = header_data_offset(*req), len = header_data_length(*req);
    if (off + len > m.config.areas[size_t(idx)].size) return CARRY_FAIL;
    if (!read_all_at(m.area_fds[size_t(idx)], dest, size_t(len), off_t(off))) return CARRY_FAIL;
    return FlashRegs{};
}

// Area numbers are 1-based, so number 1 is areas[0]. get_area_fails_at injects a failure for one
// number only, so a caller's handling of a single bad area can be tried.
FlashRegs do_get_area(void* ctx, uint8_t number, uint8_t* d) {
    EmulatedMachine& m = self(ctx);
    if (number == 0 || number > m.config.areas.size() || number == m.config.get_area_fails_at)
        return CARRY_FAIL;
    machine_area_descriptor(m.config.areas[number - 1u], d);
    return FlashRegs{};
}

// routine_size_fails makes DB02h answer with carry, which flash_routine_size turns into a size of
// 0.
FlashRegs do_routine_size(void* ctx) {
    EmulatedMachine& m = self(ctx);
    if (m.config.routine_size_fails) return CARRY_FAIL;
    FlashRegs r{};
    r.bx = m.config.routine_size;
    return r;
}

// Copies the routine into the caller's buffer whatever the verdict. With check_carry the call
// answers carry with AH = 0 and no BX or DX. Otherwise check_status, when not negative, replaces
// the judgement of the image by judge_image.
FlashRegs do_check_image(void* ctx, uint8_t* routine, size_t capacity, const uint8_t* image,
                         uint8_t*) {
    EmulatedMachine& m = self(ctx);
    const MachineConfig& c = m.config;
    const FlashFileHeader& h = *header_of(image);
    int idx = find_area(c, h.image_type, h.area_name);
    machine_copy_routine(routine, capacity);
    FlashRegs r{};
    if (c.check_carry) {
        r.carry = true;
    } else {
        // Every status, the machine's own or an injected one, answers with carry
        // clear, like a BIOS that checked the image and objected.
        r.ah = c.check_status >= 0 ? uint8_t(c.check_status)
                                   : judge_image(c, h, image + FLASH_HEADER_SIZE, idx);
        r.bx = c.reserve_kb;
        r.dx = c.pre_reset_call ? 0xFFFF : 0;
    }
    // Mirrors flash_check_image, which reads carry with AH = 0 as status 1, so that the log shows
    // the status the program will see.
    uint16_t seen = (r.carry && r.ah == 0) ? 1 : r.ah;
    log_line(m, machine_check_line(idx, seen, r));
    return r;
}

// The SystemInfoFault settings inject two different faults. CARRY answers carry with AH = 86h and
// nothing else. STATUS answers the full information but with AH = 86h and carry clear, so the
// caller gets status 86h rather than 1.
FlashRegs do_get_system(void* ctx) {
    const MachineConfig& c = self(ctx).config;
    if (c.system_info == SystemInfoFault::CARRY) return FlashRegs{true, 0x86, 0, 0, 0, 0, 0};
    FlashRegs r = machine_system_info(c);
    if (c.system_info == SystemInfoFault::STATUS) r.ah = 0x86;
    return r;
}

// A non-negative erase field in the routine text overrides the machine's erase_result. An image
// whose area is not found turns a would-be success into 1. On success the whole backing file is
// filled with FFh, one piece of at most 1 MiB at a time: an area of 3 MiB takes three writes. The
// log names area 0 when no area was found.
uint8_t run_erase(EmulatedMachine& m, const RoutineText& rt, const RoutineCall& call) {
    const FlashFileHeader* h = call.image ? header_of(call.image) : nullptr;
    int idx = h ? find_area(m.config, h->image_type, h->area_name) : -1;
    uint8_t result = rt.erase >= 0 ? uint8_t(rt.erase) : m.config.erase_result;
    if (idx < 0 && result == 0) result = 1;
    if (result == 0) {
        take_time(m.config.erase_ms);
        const MachineArea& a = m.config.areas[size_t(idx)];
        std::vector<uint8_t> ff(a.size < IO_CHUNK ? a.size : IO_CHUNK, 0xFF);
        for (uint32_t at = 0; at < a.size && result == 0; at += uint32_t(ff.size())) {
            size_t n = a.size - at < ff.size() ? a.size - at : ff.size();
            if (!write_all_at(m.area_fds[size_t(idx)], ff.data(), n, at)) result = 1;
        }
    }
    log_line(m, "erase area=" + std::to_string(idx + 1) + " result=" + std::to_string(result));
    return result;
}

// whole_image areas ignore the header's offset and length and take the area's full size from the
// start of the data. The delay scales with the length: 65536 bytes at 20 ms per KB sleep 65536 *
// 20 / 1024 = 1280 ms. The bytes are written over whatever the file holds.
uint8_t run_program(EmulatedMachine& m, const RoutineText& rt, const RoutineCall& call) {
    const FlashFileHeader* h = call.image ? header_of(call.image) : nullptr;
    int idx = h ? find_area(m.config, h->image_type, h->area_name) : -1;
    uint8_t result = rt.program >= 0 ? uint8_t(rt.program) : m.config.program_result;
    uint64_t off = 0, len = 0;
    if (idx < 0) {
        if (result == 0) result = 1;
    } else {
        const MachineArea& a = m.config.areas[size_t(idx)];
        off = a.whole_image ? 0 : header_data_offset(*h);
        len = a.whole_image ? a.size : header_data_length(*h);
        if (off + len > a.size && result == 0) result = 1;
        if (result == 0) take_time(len * m.config.program_ms_per_kb / 1024);
        if (result == 0 && !write_all_at(m.area_fds[size_t(idx)], call.image + FLASH_HEADER_SIZE,
                                         size_t(len), off_t(off)))
            result = 1;
    }
    log_line(m, "program area=" + std::to_string(idx + 1) + " offset=" + std::to_string(off) +
                    " length=" + std::to_string(len) + " result=" + std::to_string(result) +
                    " routine=" + rt.name);
    return result;
}

// Any routine buffer that does not parse as a routine text answers FFh, as does an unknown
// function. Function 2 only records the event.
uint8_t do_call_routine(void* ctx, const uint8_t* routine, size_t capacity, const RoutineCall& call) {
    EmulatedMachine& m = self(ctx);
    RoutineText rt;
    if (!parse_routine(routine, capacity, rt)) return 0xFF;
    switch (call.function) {
    case 0: return run_erase(m, rt, call);
    case 1: return run_program(m, rt, call);
    case 2: log_line(m, "prepare-reset"); return 0;
    default: return 0xFF;
    }
}

// The machine hooks read the same config and folder as the flash calls; the diskette in drive A:
// is the folder's A/ subfolder.
void hook_log(void* ctx, const std::string& line) { log_line(self(ctx), line); }
bool hook_protected(void* ctx) { return self(ctx).config.protected_mode; }
int hook_drives(void* ctx) { return self(ctx).config.diskette_drives; }
std::string hook_diskette(void* ctx) { return self(ctx).folder + "/A"; }
std::string hook_folder(void* ctx) { return self(ctx).folder; }

std::string host_error(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// The factory records of an area from byte `from` on, n bytes (from a multiple of 16).
void fill_factory_pattern(uint8_t* out, int area_number, uint32_t from, uint32_t n) {
    // Room for one 16-character record and snprintf's terminating zero.
    char rec[24];
    for (uint32_t at = 0; at < n; at += 16) {
        // One record per 16 bytes. For area 3 at byte 32 this gives "RWF03 00000020 \n". The area
        // number is taken modulo 100 to keep the record at 16 bytes, and the last record is cut
        // when n is not a multiple of 16.
        std::snprintf(rec, sizeof rec, "RWF%02u %08X \n", unsigned(area_number) % 100u,
                      unsigned(from + at));
        std::memcpy(out + at, rec, n - at < 16 ? n - at : 16);
    }
}

// Writes the factory contents in pieces, so that a large area needs no buffer of its size.
bool write_factory_pattern(int fd, int area_number, uint32_t size) {
    // Same contents as factory_pattern, but generated piece by piece at each piece's own offset,
    // so the records carry their offsets within the area.
    std::vector<uint8_t> chunk(size < IO_CHUNK ? size : IO_CHUNK);
    for (uint32_t at = 0; at < size; at += uint32_t(chunk.size())) {
        uint32_t n = size - at < chunk.size() ? size - at : uint32_t(chunk.size());
        fill_factory_pattern(chunk.data(), area_number, at, n);
        if (!write_all_at(fd, chunk.data(), n, at)) return false;
    }
    return true;
}

}  // namespace

// Builds the whole area in memory; opening a machine uses write_factory_pattern instead.
std::vector<uint8_t> factory_pattern(int area_number, uint32_t size) {
    std::vector<uint8_t> out(size);
    fill_factory_pattern(out.data(), area_number, 0, size);
    return out;
}

std::string machine_area_path(const EmulatedMachine& m, size_t i) {
    return m.folder + "/" + m.config.areas[i].file;
}
std::string machine_log_path(const EmulatedMachine& m) { return m.folder + "/events.log"; }

// The folder must be a machine folder, and its machine.toml must load before any file is touched.
bool machine_open(const std::string& folder, EmulatedMachine& m, std::string& error) {
    if (!machine_folder_present(folder, error)) return false;
    MachineConfig config;
    if (!load_machine_config(folder + "/machine.toml", config, error)) return false;
    return machine_open(folder, std::move(config), m, error);
}

bool machine_open(const std::string& folder, MachineConfig config, EmulatedMachine& m,
                  std::string& error) {
    // Closing first uninstalls and releases whatever an earlier open of the same object held, so
    // an object can be reopened.
    machine_close(m);
    struct stat st{};
    const std::string toml_path = folder + "/machine.toml";
    m.folder = folder;
    m.config = std::move(config);

    auto area_where = [&](size_t i) {
        return toml_path + ":" + std::to_string(m.config.areas[i].file_line) + ": area[" +
               std::to_string(i + 1) + "].file: ";
    };
    // Check every backing file before anything is created, so that a refusal
    // leaves the folder exactly as it was.
    std::vector<bool> missing(m.config.areas.size(), false);
    // First pass, which only checks. An existing file must be a regular file of exactly the area's
    // size and must be readable and writable. A missing one needs a parent folder that can be
    // written and searched. Any other stat error refuses the open.
    for (size_t i = 0; i < m.config.areas.size(); ++i) {
        const MachineArea& a = m.config.areas[i];
        std::string where = area_where(i);
        std::string path = machine_area_path(m, i);
        if (stat(path.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                error = where + path + " is not a regular file";
                return false;
            }
            if (uint64_t(st.st_size) != a.size) {
                error = where + path + " holds " + std::to_string(st.st_size) +
                        " bytes but the area has " + std::to_string(a.size) +
                        "; refused (a flash file is never resized)";
                return false;
            }
            if (access(path.c_str(), R_OK | W_OK) != 0) {
                error = where + host_error(path, errno);
                return false;
            }
        } else if (errno == ENOENT) {
            // The file name in machine.toml may hold subfolders, so the parent is whatever comes
            // before the last slash of the full path.
            std::string dir = path.substr(0, path.rfind('/'));
            if (access(dir.c_str(), W_OK | X_OK) != 0) {
                error = where + "cannot be created (" + host_error(dir, errno) + ")";
                return false;
            }
            missing[i] = true;
        } else {
            error = where + host_error(path, errno);
            return false;
        }
    }
    // The event log is the only record of what was done to the flash: a machine
    // that cannot keep it is refused, as is anything but a regular file there.
    const std::string log_path = machine_log_path(m);
    // Taken before the log is opened, so that undo removes the log only when this call created it.
    const bool log_missing = stat(log_path.c_str(), &st) != 0 && errno == ENOENT;
    std::vector<std::string> created;
    // Rolls back a failure partway through the second pass. It closes every file opened so far and
    // deletes only the files this call created; folder and config stay as set.
    auto undo = [&]() {
        for (int fd : m.area_fds) close(fd);
        m.area_fds.clear();
        if (m.log_fd >= 0) close(m.log_fd);
        m.log_fd = -1;
        for (const auto& p : created) unlink(p.c_str());
    };
    std::string why;
    // Opened for appending, so lines from earlier runs are kept and each line lands at the end.
    m.log_fd = open_machine_file(log_path, O_WRONLY | O_APPEND | O_CREAT, "written", why);
    if (m.log_fd < 0) {
        error = log_path + ": " + why;
        return false;
    }
    if (log_missing) created.push_back(log_path);
    for (size_t i = 0; i < m.config.areas.size(); ++i) {
        const MachineArea& a = m.config.areas[i];
        std::string path = machine_area_path(m, i);
        // A missing file is created with O_EXCL, so a file that appeared after the first pass is
        // never overwritten; the open then fails and everything is undone.
        int flags = O_RDWR | (missing[i] ? O_CREAT | O_EXCL : 0);
        int fd = open_machine_file(path, flags, missing[i] ? "created" : "opened", why);
        if (fd < 0) {
            error = area_where(i) + path + ": " + why;
            undo();
            return false;
        }
        m.area_fds.push_back(fd);
        if (missing[i]) {
            created.push_back(path);
            // A new backing file is filled with the factory records; the area number passed is
            // 1-based.
            if (!write_factory_pattern(fd, int(i + 1), a.size)) {
                error = area_where(i) + "cannot be created (" + host_error(path, errno) + ")";
                undo();
                return false;
            }
        }
    }
    // Both tables point at this object. Nothing answers the flash services until machine_install
    // is called.
    m.backend = FlashBackend{&m, do_read_area, do_get_area, do_routine_size, do_check_image,
                             do_get_system, do_call_routine};
    m.hooks = MachineHooks{&m, hook_log, hook_protected, hook_drives, hook_diskette,
                           hook_folder};
    return true;
}

void machine_install(EmulatedMachine& m) {
    // installed tells machine_close to undo exactly this install.
    machine_back_end_install(&m.backend, &m.hooks);
    m.installed = true;
}

// Uninstalls before closing, so no flash call can reach a closed file descriptor. Calling it twice
// is harmless: the descriptors are cleared and log_fd is reset to -1.
void machine_close(EmulatedMachine& m) {
    if (m.installed) {
        machine_back_end_uninstall(&m.backend, &m.hooks);
        m.installed = false;
    }
    for (int fd : m.area_fds) close(fd);
    m.area_fds.clear();
    if (m.log_fd >= 0) close(m.log_fd);
    m.log_fd = -1;
}

// Closing in the destructor also uninstalls, so a machine that goes away is never left as the
// active back end.
EmulatedMachine::~EmulatedMachine() { machine_close(*this); }
