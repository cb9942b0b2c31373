// Measures Save, Verify and the automatic Update of one FLASH area on a temporary
// emulated machine, and the same bytes moved by cp (and flushed by sync) and
// compared by cmp in the same run; prints the times, the ratios, and how the time per MB grows from a
// 1 MB area (16 files) to a 16 MB area (256 files).
//
// Each size is measured for the two kinds of area, each on a fresh machine,
// because they take different roads through a chain:
//   whole image   the update loads the files into one buffer and programs it in
//                 one call;
//   file by file  the update programs one file per call and reloads the image
//                 buffer from the next file in between, and the header of the
//                 first file loaded or compared is checked against the rest of
//                 the chain.
// Save does the same work for both kinds; verify differs only in those checks.
//
// What each operation is held against (cp always writes into an empty folder,
// and so does the save):
//   save    reads the area, writes the files     -  cp -r of those files, then sync
//           and flushes them to the disk            of the copies and their folder
//   verify  reads the files and the area         -  cmp of the area and the files' data
//   update  reads the files and writes the area  -  cp -r of those files
//
// Targets: every operation at most 1.5 x its tool at 16 MB, and the time per MB
// at 16 MB within 1.3 x of the time per MB at 1 MB (growth). Every round, of the
// operations and of the tools, starts with cold processor caches, as an
// operation that follows anything else does: the files stay in the host's page
// cache, but a 1 MB round does not run from what the round before it left in the
// processor cache, which 16 MB cannot do.
//
// The machine on a real chip (the flashrom program's dummy programmer, a 16 MB
// chip in a file): a 16 MB Save and the unattended update of a 128 KB area, each
// from opening the machine (the probe) to the end of the operation, against the
// very flashrom commands the program ran (as flashrom.log records them: probe,
// read; probe, backup, protection status, erase, write) run alone in the same
// run. Target: at most 1.1 x.
//
// Usage: bench_flash [rounds]   (best of rounds at 16 MB, default 5; five times
// as many at 1 MB, where a round is short and noisy)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/machine_signals.h"
#include "bios/area_table.h"
#include "bios/emulated_machine.h"
#include "bios/flashrom_machine.h"
#include "bios/flashrom_runner.h"
#include "datafile/chain_names.h"
#include "datafile/drive_table.h"
#include "records/flash_file_header.h"
#include "operations/automatic_update.h"
#include "operations/save.h"
#include "operations/verify.h"
#include "support/scripted_prompts.h"

#include "figure_line.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t LARGE_AREA = 16u << 20;
constexpr uint32_t SMALL_AREA = 1u << 20;
constexpr double RATIO_TARGET = 1.5;
constexpr double GROWTH_TARGET = 1.3;
constexpr double FLASHROM_RATIO_TARGET = 1.1;
constexpr uint32_t CHIP_SIZE = 16u << 20;
constexpr uint32_t REGION_AREA = 128u << 10;
constexpr const char* FIRST_NAME = "TEST.BIO";
constexpr const char* RECOVERY_NAME = "BIOSX12.REC";   // A:\BIOS + system ID + .REC

struct AreaKind {
    const char* label;
    bool whole_image;
};
constexpr AreaKind AREA_KINDS[] = {{"whole image", true}, {"file by file", false}};

struct Timing {
    double op_s;     // the operation
    double tool_s;   // cp or cmp of the same bytes
};

int g_successes = 0;

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "bench_flash: %s\n", what.c_str());
    std::exit(1);
}

void on_alarm(const char* reason) { die(std::string("alarm: ") + (reason ? reason : "")); }
void on_success() { ++g_successes; }
void on_reset() { die("reset"); }
const SignalHooks HOOKS{on_alarm, on_success, on_reset};

// The operations answered from the script, with the machine's own signals.
const MachineSignals MACHINE_SIGNALS{success_signal, alarm};

OperationContext bench_context(const DriveTable& drives, OperationPrompts* prompts, int16_t mode) {
    OperationContext ctx;
    ctx.prompts = prompts;
    ctx.drives = &drives;
    ctx.mode = mode;
    ctx.system_id = "X12";
    ctx.areas = discover_areas();   // the machine installed for this round
    ctx.process = ProcessControl{flash_write_hold_begin, flash_write_hold_end, reset_machine};
    return ctx;
}

// The largest processor cache of this machine in bytes, read from sysfs (64 MB
// when it cannot be read). Virtual machines may report a shared last-level cache
// of hundreds of MB.
size_t largest_cache_bytes() {
    size_t largest = 0;
    for (int index = 0; index < 16; ++index) {
        std::ifstream in("/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/size");
        size_t value = 0;
        char unit = 0;
        if (!(in >> value)) continue;
        in >> unit;
        if (unit == 'K') value <<= 10;
        if (unit == 'M') value <<= 20;
        largest = std::max(largest, value);
    }
    return largest ? largest : size_t(64) << 20;
}

// Walks twice the largest processor cache (at most 1 GB), so that every round
// starts with cold caches: a 1 MB round would otherwise run from data the round
// before it left in the cache while a 16 MB round cannot.
void chill_caches() {
    static std::vector<uint8_t> sweep(std::min(2 * largest_cache_bytes(), size_t(1) << 30));
    static uint8_t salt = 0;
    ++salt;
    for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = uint8_t(sweep[i] + salt);
}

double seconds_of(const std::function<void()>& f, int rounds, const std::function<void()>& before = {}) {
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        if (before) before();
        chill_caches();
        auto t0 = std::chrono::steady_clock::now();
        f();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

void run_tool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) die("spawn " + args[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die(args[0] + " failed");
}

std::string machine_toml(const AreaKind& kind, uint32_t area_size) {
    return std::string(
               "[system]\nid = \"X12 \"\nid_length_code = 1\ninterface_version = 2\n"
               "automatic_request = 1\n\n[bios]\nroutine_size = 2048\nreserve_kb = 0\n\n"
               "[[area]]\ntype = 1\nname = \"System BIOS\"\nsize = ") +
           std::to_string(area_size) + "\navailable = true\nreboot = false\nwhole_image = " +
           (kind.whole_image ? "true" : "false") + "\nfile = \"bios.bin\"\n";
}

void save_to(const DriveTable& drives, const std::string& dos_path) {
    screens_script_reset();
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, dos_path}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "bench"}};
    ScriptedPrompts prompts(MACHINE_SIGNALS);
    save_area(bench_context(drives, &prompts, MODE_INTERACTIVE));
    if (!screen_messages().empty()) die("save: " + screen_messages()[0]);
}

void verify_from(const DriveTable& drives, const std::string& dos_path) {
    screens_script_reset();
    screens_script().area_answers = {0};
    screens_script().open_answers = {{SCREEN_ACCEPT, dos_path}};
    ScriptedPrompts prompts(MACHINE_SIGNALS);
    verify_area(bench_context(drives, &prompts, MODE_INTERACTIVE));
    auto m = screen_messages();
    if (m.size() != 1 || m[0].find("PASSED") == std::string::npos) die("verify did not pass");
}

void update_once(const DriveTable& drives) {
    const int before = g_successes;
    screens_script_reset();
    ScriptedPrompts prompts(MACHINE_SIGNALS, MODE_AUTOMATIC);
    automatic_update(bench_context(drives, &prompts, MODE_AUTOMATIC));
    if (g_successes != before + 1) die("update did not signal success");
}

// The host paths of a saved chain, in chain order; every one must exist.
std::vector<std::string> chain_paths(const std::string& dir, const std::string& first,
                                     uint32_t area_size) {
    std::vector<std::string> out{dir + "/" + first};
    for (uint32_t k = 1; k < chain_file_count(area_size); ++k) {
        std::string name;
        if (!chain_member_name(first, k, &name)) die("no name for file " + std::to_string(k));
        out.push_back(dir + "/" + name);
    }
    for (const auto& p : out)
        if (!fs::exists(p)) die("not saved: " + p);
    return out;
}

void concatenate(const std::vector<std::string>& parts, const std::string& to, size_t skip) {
    std::ofstream out(to, std::ios::binary);
    for (const auto& p : parts) {
        std::ifstream in(p, std::ios::binary);
        in.seekg(std::streamoff(skip));
        out << in.rdbuf();
    }
}

// Save, verify and update of the one area on a fresh machine under root.
void measure(const AreaKind& kind, uint32_t area_size, const std::string& root, int rounds,
             Timing* save, Timing* verify, Timing* update) {
    const std::string machine_dir = root + "/machine";
    const std::string a_dir = machine_dir + "/A";
    const std::string c_dir = root + "/C";
    const std::string save_dir = c_dir + "/S";
    const std::string copy_dir = root + "/copy";
    fs::create_directories(a_dir);
    fs::create_directories(save_dir);
    std::ofstream(machine_dir + "/machine.toml") << machine_toml(kind, area_size);

    EmulatedMachine machine;
    std::string error;
    if (!machine_open(machine_dir, machine, error)) die(error);
    machine_install(machine);
    DriveTable drives;
    drives_reset(drives);
    drives_map(drives, 'C', c_dir);
    if (discover_areas().count != 1) die("areas");
    auto fresh_copy_dir = [&] { fs::remove_all(copy_dir); };

    // Save: the area into 256 files; cp copies them.
    const std::string saved_dos = std::string("C:\\S\\") + FIRST_NAME;
    auto fresh_save_dir = [&] {
        fs::remove_all(save_dir);
        fs::create_directories(save_dir);
    };
    save->op_s = seconds_of([&] { save_to(drives, saved_dos); }, rounds, fresh_save_dir);
    const std::vector<std::string> saved = chain_paths(save_dir, FIRST_NAME, area_size);
    // sync is given the copies, so that it flushes the same bytes the save
    // flushes and not whatever else the machine has in its caches.
    std::vector<std::string> sync_args{"sync", "--", copy_dir};
    for (const auto& p : saved) sync_args.push_back(copy_dir + "/" + fs::path(p).filename().string());
    save->tool_s = seconds_of(
        [&] {
            run_tool({"cp", "-r", save_dir, copy_dir});
            run_tool(sync_args);
        },
        rounds, fresh_copy_dir);

    // Verify: the 256 files against the area; cmp of the area and the files' data.
    verify->op_s = seconds_of([&] { verify_from(drives, saved_dos); }, rounds);
    concatenate(saved, root + "/files.all", FLASH_HEADER_SIZE);
    const std::string flash_file = machine_area_path(machine, 0);
    verify->tool_s = seconds_of([&] { run_tool({"cmp", flash_file, root + "/files.all"}); }, rounds);

    // Automatic update from the same area saved to A: first: the area is erased
    // and programmed back to the same bytes, which the verify after it confirms.
    save_to(drives, std::string("A:\\") + RECOVERY_NAME);
    chain_paths(a_dir, RECOVERY_NAME, area_size);
    update->op_s = seconds_of([&] { update_once(drives); }, rounds);
    verify_from(drives, saved_dos);
    update->tool_s = seconds_of([&] { run_tool({"cp", "-r", a_dir, copy_dir}); }, rounds, fresh_copy_dir);

    machine_close(machine);
}

struct Row {
    const char* kind;
    const char* operation;
    const char* tool;
    Timing large;
    Timing small;
};

void print_rows(const std::vector<Row>& rows) {
    std::string figures;
    std::printf("%-13s %-9s %10s %12s %7s %10s %8s %12s\n", "area kind", "operation", "16 MB ms",
                "cp/cmp ms", "ratio", "1 MB ms", "growth", "tool growth");
    bool met = true;
    for (const Row& r : rows) {
        const double ratio = r.large.op_s / r.large.tool_s;
        // Time per MB at 16 MB against time per MB at 1 MB.
        const double growth = (r.large.op_s / (LARGE_AREA >> 20)) / (r.small.op_s / (SMALL_AREA >> 20));
        const double tool_growth =
            (r.large.tool_s / (LARGE_AREA >> 20)) / (r.small.tool_s / (SMALL_AREA >> 20));
        const bool ok = ratio <= RATIO_TARGET && growth <= GROWTH_TARGET;
        met = met && ok;
        std::printf("%-13s %-9s %10.1f %8.1f %-3s %7.2f %10.2f %8.2f %12.2f%s\n", r.kind,
                    r.operation, r.large.op_s * 1e3, r.large.tool_s * 1e3, r.tool, ratio,
                    r.small.op_s * 1e3, growth, tool_growth, ok ? "" : "   (target missed)");
        const bool with_sync = std::string(r.operation) == "save";
        figures += figure_line(
            figure_text("%s %s, 16 MB, against %s%s", r.kind, r.operation, r.tool, with_sync ? " and sync" : ""),
            figure_text("%.1f ms / %.1f ms = %.2f", r.large.op_s * 1e3, r.large.tool_s * 1e3, ratio),
            figure_text("at most %.1f", RATIO_TARGET), ratio <= RATIO_TARGET);
        figures += figure_line(
            figure_text("%s %s, time per MB at 16 MB over 1 MB", r.kind, r.operation),
            figure_text("%.2f (%.2f ms at 1 MB; %s: %.2f)", growth, r.small.op_s * 1e3, r.tool, tool_growth),
            figure_text("at most %.1f", GROWTH_TARGET), growth <= GROWTH_TARGET);
    }
    std::printf("targets: ratio <= %.1f, growth <= %.1f: %s\n", RATIO_TARGET, GROWTH_TARGET,
                met ? "met" : "MISSED");
    std::fputs(figures.c_str(), stdout);
}

// The flashrom commands that flashrom.log records from byte `from` on, each as
// its arguments (the "$ flashrom" lines, quoted as a shell reads them).
std::vector<std::vector<std::string>> logged_commands(const std::string& log, size_t from) {
    std::ifstream in(log, std::ios::binary);
    in.seekg(std::streamoff(from));
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("$ flashrom ", 0) != 0) continue;
        std::vector<std::string> args;
        std::string word;
        bool in_word = false, quoted = false;
        for (size_t i = 11; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted) {
                if (c == '\'') quoted = false;
                else word += c;
            } else if (c == '\'') {
                quoted = in_word = true;
            } else if (c == '\\' && i + 1 < line.size()) {
                word += line[++i];
                in_word = true;
            } else if (c == ' ') {
                if (in_word) args.push_back(word);
                word.clear();
                in_word = false;
            } else {
                word += c;
                in_word = true;
            }
        }
        if (in_word) args.push_back(word);
        out.push_back(args);
    }
    return out;
}

// One flashrom machine in dir, its single area by offset on the dummy chip.
void make_chip_machine(const std::string& dir, uint32_t offset, uint32_t size, bool whole_image) {
    fs::create_directories(dir + "/A");
    std::ofstream(dir + "/machine.toml")
        << "[system]\nid = \"X12 \"\nid_length_code = 1\ninterface_version = 2\nautomatic_request = 1\n\n"
           "[backend]\nkind = \"flashrom\"\nprogrammer = \"dummy:emulate=W25Q128FV,image=chip.bin\"\n\n"
           "[[area]]\ntype = 1\nname = \"System BIOS\"\nsize = "
        << size << "\nreboot = false\nwhole_image = " << (whole_image ? "true" : "false") << "\noffset = " << offset
        << "\n";
    std::vector<uint8_t> chip(CHIP_SIZE);
    for (uint32_t i = 0; i < CHIP_SIZE; ++i) chip[i] = uint8_t(i * 29 + (i >> 11));
    std::ofstream(dir + "/chip.bin", std::ios::binary).write(reinterpret_cast<const char*>(chip.data()), CHIP_SIZE);
}

// Opens the machine in dir and runs op on it; false (with what) when it would not open.
double timed_on_chip(const std::string& dir, const std::function<void()>& op) {
    auto t0 = std::chrono::steady_clock::now();
    FlashromMachine machine;
    MachineConfig config;
    std::string error;
    if (!load_machine_config(dir + "/machine.toml", config, error) ||
        !flashrom_machine_open(dir, config, machine, error))
        die(error);
    flashrom_machine_install(machine);
    if (discover_areas().count != 1) die("areas");
    op();
    flashrom_machine_close(machine);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The same commands run alone, in the machine folder. prepare recreates the work
// files the program removed after use (the region file of a write).
double replay(const std::string& dir, const std::vector<std::vector<std::string>>& commands) {
    const std::string flashrom = find_flashrom(std::getenv("PATH"));
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& c : commands) flashrom_run(flashrom, c, dir, -1);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best of rounds: the program (open, then the operation) and the replay of
// the commands it ran in that round.
Timing measure_flashrom(const std::string& dir, int rounds, const std::function<void()>& op,
                        const std::function<void()>& before_round, const std::function<void()>& before_replay) {
    Timing best{1e9, 1e9};
    const std::string log = dir + "/flashrom.log";
    for (int r = 0; r < rounds; ++r) {
        before_round();
        const size_t from = fs::exists(log) ? size_t(fs::file_size(log)) : 0;
        const double op_s = timed_on_chip(dir, op);
        const auto commands = logged_commands(log, from);
        before_replay();
        const double tool_s = replay(dir, commands);
        if (op_s < best.op_s) best = Timing{op_s, tool_s};
    }
    return best;
}

void flashrom_rows(const std::string& root, int rounds) {
    if (find_flashrom(std::getenv("PATH")).empty()) {
        std::printf("flashrom machine: no flashrom program, not measured\n");
        std::fputs(figure_skipped("flashrom machine against the same flashrom commands alone",
                                  "no flashrom program", figure_text("at most %.1f", FLASHROM_RATIO_TARGET))
                       .c_str(),
                   stdout);
        return;
    }
    // A 16 MB save: the whole chip as one area, 256 files.
    const std::string save_dir = root + "/chip-save";
    make_chip_machine(save_dir, 0, CHIP_SIZE, true);
    DriveTable drives;
    drives_reset(drives);
    drives_map(drives, 'C', root);
    const Timing save = measure_flashrom(
        save_dir, rounds, [&] { save_to(drives, "C:\\chip-save\\S\\CHIP.BIO"); },
        [&] {
            fs::remove_all(save_dir + "/S");
            fs::create_directories(save_dir + "/S");
        },
        [] {});

    // The unattended update of a 128 KB area from A:, the area saved there first.
    const std::string update_dir = root + "/chip-update";
    make_chip_machine(update_dir, 0x20000, REGION_AREA, true);
    drives_reset(drives);
    drives_map(drives, 'A', update_dir + "/A");
    timed_on_chip(update_dir, [&] { save_to(drives, std::string("A:\\") + RECOVERY_NAME); });
    std::vector<uint8_t> region(REGION_AREA);
    std::ifstream(update_dir + "/chip.bin", std::ios::binary)
        .seekg(0x20000)
        .read(reinterpret_cast<char*>(region.data()), REGION_AREA);
    const Timing update = measure_flashrom(
        update_dir, rounds, [&] { update_once(drives); }, [] {},
        [&] {
            std::ofstream(update_dir + "/flashrom-write.bin", std::ios::binary)
                .write(reinterpret_cast<const char*>(region.data()), REGION_AREA);
        });

    std::printf("\nflashrom machine (dummy 16 MB chip), best of %d: the program against the commands "
                "it ran\n", rounds);
    std::printf("%-22s %10s %12s %7s\n", "operation", "program ms", "commands ms", "ratio");
    bool met = true;
    std::string figures;
    for (const auto& [name, t] : {std::pair{"save 16 MB", save}, std::pair{"update 128 KB region", update}}) {
        const double ratio = t.op_s / t.tool_s;
        met = met && ratio <= FLASHROM_RATIO_TARGET;
        std::printf("%-22s %10.1f %12.1f %7.2f%s\n", name, t.op_s * 1e3, t.tool_s * 1e3, ratio,
                    ratio <= FLASHROM_RATIO_TARGET ? "" : "   (target missed)");
        figures += figure_line(figure_text("flashrom machine %s against its flashrom commands alone", name),
                               figure_text("%.1f ms / %.1f ms = %.2f", t.op_s * 1e3, t.tool_s * 1e3, ratio),
                               figure_text("at most %.1f", FLASHROM_RATIO_TARGET),
                               ratio <= FLASHROM_RATIO_TARGET);
    }
    std::printf("target: ratio <= %.1f: %s\n", FLASHROM_RATIO_TARGET, met ? "met" : "MISSED");
    std::fputs(figures.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/rwbench-XXXXXX";
    if (!mkdtemp(templ.data())) die("mkdtemp");
    const std::string root = templ;
    signals_set_hooks(&HOOKS);

    std::printf("flash operations: a %u MB area (%u files), best of %d; a %u MB area (%u files), "
                "best of %d\n",
                LARGE_AREA >> 20, chain_file_count(LARGE_AREA), rounds, SMALL_AREA >> 20,
                chain_file_count(SMALL_AREA), rounds * 5);
    std::vector<Row> rows;
    for (const AreaKind& kind : AREA_KINDS) {
        const std::string dir = root + "/" + (kind.whole_image ? "whole" : "by-file");
        Timing save[2]{}, verify[2]{}, update[2]{};
        measure(kind, LARGE_AREA, dir, rounds, &save[0], &verify[0], &update[0]);
        fs::remove_all(dir);
        measure(kind, SMALL_AREA, dir, rounds * 5, &save[1], &verify[1], &update[1]);
        fs::remove_all(dir);
        rows.push_back({kind.label, "save", "cp", save[0], save[1]});
        rows.push_back({kind.label, "verify", "cmp", verify[0], verify[1]});
        rows.push_back({kind.label, "update", "cp", update[0], update[1]});
    }
    print_rows(rows);
    flashrom_rows(root, std::min(rounds, 3));

    signals_set_hooks(nullptr);
    fs::remove_all(root);
    return 0;
}
