// The flashrom back end: the five BIOS calls answered from machine.toml and the
// chip, and the programming routine's erase and program carried out by flashrom.
// A read fetches the area's region once and serves the later parts of the same
// operation from that copy; programming collects the image and writes the region
// with the last call, verified by flashrom. Before the first write of a run the
// whole chip goes into backups/, and a write protection over the area stops the
// update before anything is written.
#include "bios/flashrom_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "bios/flashrom_output.h"
#include "bios/flashrom_runner.h"
#include "bios/image_judgement.h"
#include "bios/machine_answers.h"
#include "bios/machine_files.h"
#include "bios/programmer_lock.h"
#include "bios/routine_text.h"

namespace {

// Carry set with AH = 1, which the read and get-area services report as status 1.
constexpr FlashRegs CARRY_FAIL{true, 0x01, 0, 0, 0, 0, 0};
// Result codes of the routine's erase and program; a failed verification is told apart from other
// failures.
constexpr uint8_t RESULT_FAILED = 1;
constexpr uint8_t RESULT_VERIFY_FAILED = 4;
// Work files in the machine folder, removed after each call.
constexpr const char* READ_FILE = "flashrom-read.bin";
// Relative names, because flashrom runs in the machine folder and is given these names on its
// command line.
constexpr const char* WRITE_FILE = "flashrom-write.bin";

// ctx is the FlashromMachine whose address flashrom_machine_open put into the back end and hooks.
FlashromMachine& self(void* ctx) { return *static_cast<FlashromMachine*>(ctx); }

// Paths for the program's own use. flashrom itself is given the bare names, since it runs in the
// folder.
std::string path_in(const FlashromMachine& m, const std::string& name) { return m.folder + "/" + name; }

// A closed log (fd < 0) drops the line, and a failed write is ignored, so logging never fails a
// flash call.
void append_line(int fd, const std::string& line) {
    if (fd < 0) return;
    std::string l = line + "\n";
    ssize_t ignored = write(fd, l.data(), l.size());
    (void)ignored;
}

void log_line(FlashromMachine& m, const std::string& line) { append_line(m.log_fd, line); }

// -p PROGRAMMER [-c CHIP]: the chip every call works on.
std::vector<std::string> chip_args(const FlashromMachine& m) {
    // -c is added only when the chip is named. Otherwise flashrom probes for the chip, and
    // probe_chip refuses when several chip definitions match.
    std::vector<std::string> a{"-p", m.config.programmer};
    if (!m.config.chip.empty()) {
        a.push_back("-c");
        a.push_back(m.config.chip);
    }
    return a;
}

// The layout the areas' regions come from: the chip's own, or the program's file.
void add_layout_args(const FlashromMachine& m, std::vector<std::string>& a) {
    // An empty layout setting, or any value other than fmap or ifd, reads regions from the layout
    // file written by write_offset_layout.
    if (m.config.layout == "fmap") a.push_back("--fmap");
    else if (m.config.layout == "ifd") a.push_back("--ifd");
    else {
        a.push_back("-l");
        a.push_back(OFFSET_LAYOUT_FILE);
    }
}

// Runs flashrom and adds the call's line to events.log: "flashrom WHAT ... status=S".
FlashromResult run(FlashromMachine& m, const std::string& what, const std::vector<std::string>& args) {
    // Every chip operation goes through here, so each one leaves an events.log line with
    // flashrom's exit status. flashrom's own output goes to flashrom.log.
    FlashromResult r = flashrom_run(m.flashrom, args, m.folder, m.flashrom_log_fd);
    log_line(m, "flashrom " + what + " status=" + std::to_string(r.status));
    return r;
}

// For example "area=2 region=romwright-area2" for an area given by offset.
std::string area_label(const FlashromMachine& m, int idx) {
    return "area=" + std::to_string(idx + 1) + " region=" + m.places[size_t(idx)].region;
}

// Succeeds only when exactly size bytes arrive. A shorter file fails, and bytes past size are
// never read. The buffer is resized to size even on failure.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& out, size_t size) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.assign(size, 0);
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, out.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    return got == size;
}

// Truncates any earlier file. A short write or a failed close both report failure.
bool write_whole_file(const std::string& path, const std::vector<uint8_t>& data) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return close(fd) == 0 && done == data.size();
}

// The area's region from the chip into the copy.
bool fetch_region(FlashromMachine& m, int idx) {
    // The old copy is dropped first, so a failed fetch can never leave a stale copy to serve later
    // reads.
    m.copy_area = -1;
    m.copy.clear();
    const ChipPlace& place = m.places[size_t(idx)];
    std::vector<std::string> a = chip_args(m);
    add_layout_args(m, a);
    // "-i REGION:FILE" with a read to /dev/null makes flashrom store only that region's bytes in
    // READ_FILE.
    a.insert(a.end(), {"-i", place.region + ":" + READ_FILE, "-r", "/dev/null"});
    FlashromResult r = run(m, "read " + area_label(m, idx), a);
    const std::string file = path_in(m, READ_FILE);
    // The read file must hold exactly the region's size. It is deleted whether or not the read
    // worked.
    const bool ok = r.status == 0 && read_whole_file(file, m.copy, size_t(place.size));
    unlink(file.c_str());
    if (!ok) {
        m.copy.clear();
        return false;
    }
    // A fresh copy expects its first part at offset 0.
    m.copy_area = idx;
    m.copy_next = 0;
    return true;
}

FlashRegs do_read_area(void* ctx, const FlashFileHeader* req, uint8_t* dest) {
    FlashromMachine& m = self(ctx);
    if (!req) return CARRY_FAIL;
    int idx = find_area(m.config, req->area_type, req->area_name);
    if (idx < 0) return CARRY_FAIL;
    uint64_t off = header_data_offset(*req), len = header_data_length(*req);
    if (off + len > m.config.areas[size_t(idx)].size) return CARRY_FAIL;
    // A part that follows the last one served belongs to the same operation;
    // anything else starts a new one and reads the chip again.
    if (m.copy_area != idx || off != m.copy_next || off == 0) {
        if (!fetch_region(m, idx)) return CARRY_FAIL;
    }
    std::memcpy(dest, m.copy.data() + off, size_t(len));
    m.copy_next = off + len;
    // Once the last byte has been served the copy is dropped, and the next read of the area goes
    // to the chip.
    if (m.copy_next >= m.copy.size()) {
        m.copy_area = -1;
        m.copy.clear();
    }
    return FlashRegs{};
}

FlashRegs do_get_area(void* ctx, uint8_t number, uint8_t* d) {
    FlashromMachine& m = self(ctx);
    // Area numbers are 1-based. This back end has none of the emulated machine's injected
    // failures.
    if (number == 0 || number > m.config.areas.size()) return CARRY_FAIL;
    machine_area_descriptor(m.config.areas[number - 1u], d);
    return FlashRegs{};
}

// Always answers with carry clear.
FlashRegs do_routine_size(void* ctx) {
    FlashRegs r{};
    r.bx = self(ctx).config.routine_size;
    return r;
}

// The verdict is always judge_image's and the answer always has carry clear, so AH is exactly the
// status the caller sees.
FlashRegs do_check_image(void* ctx, uint8_t* routine, size_t capacity, const uint8_t* image, uint8_t*) {
    FlashromMachine& m = self(ctx);
    const MachineConfig& c = m.config;
    const FlashFileHeader& h = *header_of(image);
    int idx = find_area(c, h.image_type, h.area_name);
    machine_copy_routine(routine, capacity);
    FlashRegs r{};
    r.ah = judge_image(c, h, image + FLASH_HEADER_SIZE, idx);
    r.bx = c.reserve_kb;
    r.dx = c.pre_reset_call ? 0xFFFF : 0;
    log_line(m, machine_check_line(idx, r.ah, r));
    return r;
}

FlashRegs do_get_system(void* ctx) { return machine_system_info(self(ctx).config); }

// Local time as YYYYMMDD-HHMMSS, the base of the backup's file name.
std::string time_stamp() {
    char buf[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The backup path is relative to the folder, hence "run in the machine folder".
std::string restore_hint(const FlashromMachine& m) {
    return "The chip as it was before is in " + path_in(m, m.backup) + "; flashrom -p " +
           m.config.programmer + " -w " + m.backup + " (run in the machine folder) writes it back.";
}

// The whole chip into a new file of backups/, once per run, before anything is
// written. False (with the failure note set) when there is no backup.
bool ensure_backup(FlashromMachine& m) {
    // A backup name already recorded means this chip was backed up earlier in this run.
    if (!m.backup.empty()) return true;
    std::string error;
    const std::string folder = path_in(m, BACKUP_FOLDER);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) error = folder + ": " + std::strerror(errno);
    // create_backup_file reserves a new, unique name; flashrom then reads the whole chip into that
    // file.
    std::string name = error.empty() ? create_backup_file(folder, time_stamp(), error) : "";
    if (name.empty()) {
        machine_set_failure_note("Nothing was written: the chip could not be backed up first (" + error + ").");
        return false;
    }
    const std::string file = std::string(BACKUP_FOLDER) + "/" + name;
    std::vector<std::string> a = chip_args(m);
    a.insert(a.end(), {"-r", file});
    FlashromResult r = run(m, "backup file=" + file, a);
    struct stat st{};
    // The backup counts only when flashrom succeeded and the file holds exactly the chip size
    // found at probing. A partial file is deleted.
    if (r.status != 0 || stat(path_in(m, file).c_str(), &st) != 0 || uint64_t(st.st_size) != m.chip_size) {
        unlink(path_in(m, file).c_str());
        machine_set_failure_note("Nothing was written: the chip could not be backed up first (flashrom "
                                 "status " + std::to_string(r.status) + ", see flashrom.log).");
        return false;
    }
    m.backup = file;
    return true;
}

// The chip's write protection against the area: true when the update may go on.
bool protection_allows(FlashromMachine& m, int idx) {
    // Called through flashrom_run directly, because it writes its own events.log line with the
    // protection found.
    std::vector<std::string> a = chip_args(m);
    a.push_back("--wp-status");
    FlashromResult r = flashrom_run(m.flashrom, a, m.folder, m.flashrom_log_fd);
    const WpStatus wp = parse_wp_status(r.output);
    if (r.status != 0 || !wp.known) {
        // The programmer cannot tell: the write itself will show a protection.
        log_line(m, "flashrom wp-status status=" + std::to_string(r.status) + " protection=unknown");
        return true;
    }
    char range[64];
    std::snprintf(range, sizeof range, "0x%08llX-0x%08llX", (unsigned long long)wp.start,
                  (unsigned long long)(wp.start + wp.length - (wp.length ? 1 : 0)));
    const ChipPlace& place = m.places[size_t(idx)];
    const bool overlaps = wp_overlaps(wp, place.start, place.size);
    log_line(m, "flashrom wp-status status=0 protection=" + (wp.length ? std::string(range) : "none") +
                    " mode=" + wp.mode);
    if (!overlaps) return true;
    machine_set_failure_note("Nothing was written: the chip's write protection covers " + std::string(range) +
                             " (mode " + wp.mode + "), which overlaps this area. Remove the protection "
                             "(flashrom --wp-disable, --wp-range) and try again.");
    return false;
}

// Any read copy and any collected image are dropped first, because the erase changes the chip. The
// && chain stops at the first failed step, so the protection is queried only once a backup exists.
uint8_t run_erase(FlashromMachine& m, const RoutineCall& call) {
    const FlashFileHeader* h = call.image ? header_of(call.image) : nullptr;
    int idx = h ? find_area(m.config, h->image_type, h->area_name) : -1;
    uint8_t result = RESULT_FAILED;
    m.copy_area = -1;
    m.copy.clear();
    m.write_area = -1;
    if (idx >= 0 && ensure_backup(m) && protection_allows(m, idx)) {
        std::vector<std::string> a = chip_args(m);
        add_layout_args(m, a);
        a.insert(a.end(), {"-i", m.places[size_t(idx)].region, "-E"});
        FlashromResult r = run(m, "erase " + area_label(m, idx), a);
        if (r.status == 0) {
            result = 0;
            m.write_area = idx;
            // The erased region reads as FFh, so the collected image starts as all FFh and later
            // program calls fill in their parts.
            m.pending.assign(size_t(m.places[size_t(idx)].size), 0xFF);
        } else {
            machine_set_failure_note("flashrom could not erase the region (see flashrom.log). " +
                                     restore_hint(m));
        }
    }
    log_line(m, "erase area=" + std::to_string(idx + 1) + " result=" + std::to_string(result));
    return result;
}

// Writes the collected image into the area's region, verified by flashrom.
uint8_t write_region(FlashromMachine& m, int idx) {
    // The collected image goes to flashrom as a file of the region's exact size.
    const std::string file = path_in(m, WRITE_FILE);
    if (!write_whole_file(file, m.pending)) {
        unlink(file.c_str());
        machine_set_failure_note("The image could not be handed to flashrom (" + file + "). " + restore_hint(m));
        return RESULT_FAILED;
    }
    std::vector<std::string> a = chip_args(m);
    add_layout_args(m, a);
    // -w wants a whole chip's image; with the region included only the region is
    // written, so the backup (the chip as it is outside the region) serves.
    a.insert(a.end(), {"-i", m.places[size_t(idx)].region + ":" + WRITE_FILE, "-N", "-w", m.backup});
    FlashromResult r = run(m, "write " + area_label(m, idx), a);
    unlink(file.c_str());
    if (r.status == 0) return 0;
    // A verify failure (RESULT_VERIFY_FAILED) is told apart from a failed write (RESULT_FAILED) in
    // both the note and the result code.
    const bool verify = output_says_verify_failed(r.output);
    machine_set_failure_note(std::string(verify ? "flashrom wrote the region but it does not read back "
                                                  "as written"
                                                : "flashrom could not write the region") +
                             " (see flashrom.log); the chip may be damaged beyond this area. " +
                             restore_hint(m));
    return verify ? RESULT_VERIFY_FAILED : RESULT_FAILED;
}

// Parts are collected in pending, and the region is written once. For example, parts at 0 and
// 32768 of 32768 bytes each, the second with last_file set, lead to one write of 65536 bytes. A
// whole_image area writes with its only call.
uint8_t run_program(FlashromMachine& m, const RoutineCall& call) {
    const FlashFileHeader* h = call.image ? header_of(call.image) : nullptr;
    int idx = h ? find_area(m.config, h->image_type, h->area_name) : -1;
    uint8_t result = 0;
    uint64_t off = 0, len = 0;
    if (idx < 0) {
        result = RESULT_FAILED;
    } else {
        const MachineArea& a = m.config.areas[size_t(idx)];
        off = a.whole_image ? 0 : header_data_offset(*h);
        len = a.whole_image ? a.size : header_data_length(*h);
        if (off + len > a.size) result = RESULT_FAILED;
        // A program call for an area other than the one just erased starts a new collection filled
        // with FFh.
        if (result == 0 && m.write_area != idx) {
            // Programming with no erase before: flashrom erases what it must itself.
            if (!ensure_backup(m)) result = RESULT_FAILED;
            m.write_area = idx;
            m.pending.assign(size_t(a.size), 0xFF);
        }
        if (result == 0) {
            std::memcpy(m.pending.data() + off, call.image + FLASH_HEADER_SIZE, size_t(len));
            // The last part of the image writes the region.
            if (a.whole_image || h->last_file != 0) {
                result = write_region(m, idx);
                // After the write, whether it worked or not, the collection is dropped, so the
                // next image starts fresh.
                m.write_area = -1;
                m.pending.clear();
            }
        }
    }
    log_line(m, "program area=" + std::to_string(idx + 1) + " offset=" + std::to_string(off) +
                    " length=" + std::to_string(len) + " result=" + std::to_string(result) + " routine=bios");
    return result;
}

// The routine text must parse, but its result fields are not used; erase and program results come
// from flashrom.
uint8_t do_call_routine(void* ctx, const uint8_t* routine, size_t capacity, const RoutineCall& call) {
    FlashromMachine& m = self(ctx);
    RoutineText rt;
    if (!parse_routine(routine, capacity, rt)) return 0xFF;
    switch (call.function) {
    case 0: return run_erase(m, call);
    case 1: return run_program(m, call);
    case 2: log_line(m, "prepare-reset"); return 0;
    default: return 0xFF;
    }
}

// Same hooks as the emulated machine, reading this machine's config and folder.
void hook_log(void* ctx, const std::string& line) { log_line(self(ctx), line); }
bool hook_protected(void* ctx) { return self(ctx).config.protected_mode; }
int hook_drives(void* ctx) { return self(ctx).config.diskette_drives; }
std::string hook_diskette(void* ctx) { return self(ctx).folder + "/A"; }
std::string hook_folder(void* ctx) { return self(ctx).folder; }

// Prefix for errors about machine.toml; the line number of the field follows it.
std::string where(const FlashromMachine& m) { return m.folder + "/machine.toml: "; }

// The layout file for areas given by offset: one region per area.
bool write_offset_layout(FlashromMachine& m, std::string& error) {
    // One line per area in flashrom's layout format, start and last byte in hex. An area at offset
    // 0x100000 of 65536 bytes gives "00100000:0010ffff romwright-area1". Each area's place is
    // recorded under the same name, at the same index as its area.
    std::string text;
    for (size_t i = 0; i < m.config.areas.size(); ++i) {
        const MachineArea& a = m.config.areas[i];
        char line[96];
        std::snprintf(line, sizeof line, "%08llx:%08llx romwright-area%zu\n", (unsigned long long)a.offset,
                      (unsigned long long)(uint64_t(a.offset) + a.size - 1), i + 1);
        text += line;
        m.places.push_back({std::string("romwright-area") + std::to_string(i + 1), uint64_t(a.offset), a.size});
    }
    const std::string path = path_in(m, OFFSET_LAYOUT_FILE);
    if (!write_whole_file(path, std::vector<uint8_t>(text.begin(), text.end()))) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

// Every area's place against what probing found: offsets inside the chip,
// regions present in its layout with the area's size.
bool check_places(FlashromMachine& m, const ProbeReport& probe, std::string& error) {
    // Areas given by offset only have to end inside the chip. An area given by region must name a
    // region of the probed layout that has exactly the area's size; that region's start and size
    // become its place. The error names the machine.toml line of the area's place field.
    for (size_t i = 0; i < m.config.areas.size(); ++i) {
        const MachineArea& a = m.config.areas[i];
        const std::string field = "area[" + std::to_string(i + 1) + "].";
        if (a.region.empty()) {
            if (uint64_t(a.offset) + a.size > m.chip_size) {
                error = where(m) + std::to_string(a.place_line) + ": " + field + "offset: the area ends past the " +
                        std::to_string(m.chip_size) + " bytes of chip \"" + m.chip_name + "\"";
                return false;
            }
            continue;
        }
        const LayoutEntry* found = nullptr;
        // No break, so with duplicate region names the last one listed wins.
        for (const auto& e : probe.layout)
            if (e.name == a.region) found = &e;
        if (!found) {
            std::string names;
            for (const auto& e : probe.layout) names += (names.empty() ? "" : ", ") + e.name;
            error = where(m) + std::to_string(a.place_line) + ": " + field + "region: the chip's " +
                    m.config.layout + " layout has no region \"" + a.region + "\" (it has: " +
                    (names.empty() ? "none" : names) + ")";
            return false;
        }
        if (found->size != a.size) {
            error = where(m) + std::to_string(a.place_line) + ": " + field + "region: region \"" + a.region +
                    "\" holds " + std::to_string(found->size) + " bytes but the area has " +
                    std::to_string(a.size);
            return false;
        }
        m.places.push_back({a.region, found->start, found->size});
    }
    return true;
}

// flashrom itself: named by the environment, else found; and with every option used.
bool find_program(FlashromMachine& m, std::string& error) {
    // A set but empty environment variable counts as unset, and the PATH search is used.
    const char* named = std::getenv(FLASHROM_PROGRAM_ENV);
    m.flashrom = named && *named ? std::string(named) : find_flashrom(std::getenv("PATH"));
    if (m.flashrom.empty() || access(m.flashrom.c_str(), X_OK) != 0) {
        error = m.folder + ": this machine needs the flashrom program, which is not installed (" +
                (named && *named ? std::string(FLASHROM_PROGRAM_ENV) + "=" + named
                                 : std::string("not on the PATH nor in /usr/sbin, /sbin, /usr/local/sbin")) +
                "); install the flashrom package";
        return false;
    }
    // flashrom's --help output must list every option this back end uses; a program that does not
    // start is refused too.
    FlashromResult help = flashrom_run(m.flashrom, {"--help"}, m.folder, m.flashrom_log_fd);
    std::vector<std::string> missing = missing_flashrom_options(help.output);
    if (!help.started || !missing.empty()) {
        std::string list;
        for (const auto& o : missing) list += (list.empty() ? "" : ", ") + o;
        error = m.folder + ": " + m.flashrom + " lacks options this program uses (" +
                (help.started ? list : std::string("it does not start")) + "); install flashrom 1.3 or later";
        return false;
    }
    return true;
}

// The lock is named after the programmer's identity, so two machine folders on one programmer
// exclude each other. The holder's process is named when the lock reports it.
bool take_lock(FlashromMachine& m, std::string& error) {
    const std::string identity = programmer_identity(m.config.programmer, m.folder);
    const std::string path = programmer_lock_path(system_lock_folder(), identity);
    pid_t holder = 0;
    std::string why;
    m.lock_fd = take_programmer_lock(path, holder, why);
    if (m.lock_fd >= 0) return true;
    if (why == "held by another program") {
        error = m.folder + ": the chip on programmer \"" + m.config.programmer +
                "\" is in use by another program" +
                (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) + "; one chip, one writer";
    } else {
        error = m.folder + ": the lock of programmer \"" + m.config.programmer + "\" cannot be taken (" + why + ")";
    }
    return false;
}

// Probing: the chip, its size and (with a layout) its regions, with nothing read
// but the layout: -v of an empty file stops at the size check, after both.
bool probe_chip(FlashromMachine& m, std::string& error) {
    // -V gives the detailed output that parse_probe reads the chip, size and regions from.
    std::vector<std::string> a = chip_args(m);
    a.push_back("-V");
    if (m.config.layout == "fmap") a.push_back("--fmap");
    if (m.config.layout == "ifd") a.push_back("--ifd");
    a.insert(a.end(), {"-v", "/dev/null"});
    FlashromResult r = flashrom_run(m.flashrom, a, m.folder, m.flashrom_log_fd);
    ProbeReport probe = parse_probe(r.output);
    log_line(m, "flashrom probe status=" + std::to_string(r.status) + " chip=\"" + probe.chip +
                    "\" size=" + std::to_string(probe.size));
    const std::string prog = "programmer \"" + m.config.programmer + "\"";
    // Lack of rights is tested first; otherwise the output decides between several matching chips
    // and no chip at all.
    if (!probe.found) {
        if (output_says_no_rights(r.output))
            error = m.folder + ": flashrom has not the rights that " + prog + " needs: run as root (or, for a "
                    "USB or serial programmer, as a member of the device's group)";
        else if (probe.several)
            error = m.folder + "/machine.toml: backend.chip: several chip definitions match on " + prog +
                    "; name one (flashrom.log lists them)";
        else
            error = m.folder + ": no flash chip answers on " + prog + " (see flashrom.log)";
        return false;
    }
    m.chip_name = probe.chip;
    m.chip_size = probe.size;
    // A size of 0 is refused: backups are checked against this size and offset areas are bounded
    // by it.
    if (m.chip_size == 0) {
        error = m.folder + ": flashrom did not tell the size of chip \"" + probe.chip + "\" (see flashrom.log)";
        return false;
    }
    if (!m.config.layout.empty() && probe.layout.empty()) {
        error = m.folder + "/machine.toml: backend.layout: chip \"" + probe.chip + "\" holds no " + m.config.layout +
                " layout (see flashrom.log)";
        return false;
    }
    return check_places(m, probe, error);
}

}  // namespace

// Tries STAMP.rom, then STAMP-2.rom up to STAMP-999.rom. O_EXCL reserves the first free name
// without overwriting anything. Any error other than EEXIST stops at once.
std::string create_backup_file(const std::string& folder, const std::string& stamp, std::string& error) {
    for (int n = 1; n < 1000; ++n) {
        const std::string name = stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".rom";
        int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno != EEXIST) {
            error = folder + "/" + name + ": " + std::strerror(errno);
            return "";
        }
    }
    error = folder + ": no free backup name for " + stamp;
    return "";
}

bool flashrom_machine_open(const std::string& folder, const MachineConfig& config, FlashromMachine& m,
                           std::string& error) {
    // Closing first releases whatever an earlier open held and empties places, which the layout
    // steps below append to.
    flashrom_machine_close(m);
    m.folder = folder;
    m.config = config;
    // Both logs are opened once, here: never blocking, regular files only, and a
    // log that cannot be written refuses the start (it is the record of what was
    // done to the chip).
    for (auto [fd, name] : {std::pair{&m.log_fd, "events.log"}, std::pair{&m.flashrom_log_fd, "flashrom.log"}}) {
        std::string why;
        *fd = open_machine_file(path_in(m, name), O_WRONLY | O_APPEND | O_CREAT, "written", why);
        if (*fd < 0) {
            error = path_in(m, name) + ": " + why;
            flashrom_machine_close(m);
            return false;
        }
    }
    // The lock is taken before any flashrom call that touches the chip; find_program only runs
    // --help.
    if (!find_program(m, error) || !take_lock(m, error)) {
        flashrom_machine_close(m);
        return false;
    }
    // The layout file is written only when no layout is named, and before probing, whose
    // check_places relies on the places it records.
    if ((m.config.layout.empty() && !write_offset_layout(m, error)) || !probe_chip(m, error)) {
        flashrom_machine_close(m);
        return false;
    }
    // Both tables point at this object; nothing answers until flashrom_machine_install.
    m.backend = FlashBackend{&m, do_read_area, do_get_area, do_routine_size, do_check_image, do_get_system,
                             do_call_routine};
    m.hooks = MachineHooks{&m, hook_log, hook_protected, hook_drives, hook_diskette, hook_folder};
    return true;
}

void flashrom_machine_install(FlashromMachine& m) {
    machine_back_end_install(&m.backend, &m.hooks);
    m.installed = true;
}

// Uninstalls before closing the logs, so no call can still write to them. Clearing places keeps a
// reopen from appending to the old list.
void flashrom_machine_close(FlashromMachine& m) {
    if (m.installed) {
        machine_back_end_uninstall(&m.backend, &m.hooks);
        m.installed = false;
    }
    for (int* fd : {&m.log_fd, &m.flashrom_log_fd, &m.lock_fd}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    m.places.clear();
}

// Closing in the destructor also uninstalls the back end and releases the programmer lock.
FlashromMachine::~FlashromMachine() { flashrom_machine_close(*this); }
