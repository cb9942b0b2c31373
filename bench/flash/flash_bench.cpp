// Measures Save, Verify and the automatic Update of one 16 MB FLASH area (a chain
// of 256 files) on a temporary emulated machine, and the same bytes moved by cp
// and compared by cmp in the same run; prints the times and the ratios.
//
// The area is measured twice, each time on a fresh machine, because its two kinds
// take different roads through a chain:
//   whole image   the update loads the 256 files into one 16 MB buffer and
//                 programs it in one call;
//   file by file  the update programs one file per call and reloads the image
//                 buffer from the next file in between (the reload path), and
//                 the header of every file loaded or compared is checked against
//                 the rest of the chain, so the cost per file can depend on the
//                 chain's length.
// Save does the same work for both kinds; verify differs only in those checks.
//
// What each operation is held against (cp always writes into an empty folder,
// and so does the save):
//   save    reads the area and writes 256 files  -  cp -r of those 256 files
//   verify  reads 256 files and the area          -  cmp of the area and the files' data
//   update  reads 256 files and writes the area   -  cp -r of those 256 files
//
// Usage: bench_flash [rounds]   (best of rounds, default 3)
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
#include "app/program_state.h"
#include "bios/area_table.h"
#include "bios/emulated_machine.h"
#include "datafile/chain_names.h"
#include "datafile/drive_table.h"
#include "datafile/flash_file_header.h"
#include "operations/automatic_update.h"
#include "operations/save.h"
#include "operations/verify.h"
#include "screens/screen_ops.h"
#include "support/screens_script.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t AREA_SIZE = 16u << 20;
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

double seconds_of(const std::function<void()>& f, int rounds, const std::function<void()>& before = {}) {
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        if (before) before();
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

std::string machine_toml(const AreaKind& kind) {
    return std::string(
               "[system]\nid = \"X12 \"\nid_length_code = 1\ninterface_version = 2\n"
               "automatic_request = 1\n\n[bios]\nroutine_size = 2048\nreserve_kb = 0\n\n"
               "[[area]]\ntype = 1\nname = \"System BIOS\"\nsize = ") +
           std::to_string(AREA_SIZE) + "\navailable = true\nreboot = false\nwhole_image = " +
           (kind.whole_image ? "true" : "false") + "\nfile = \"bios.bin\"\n";
}

void save_to(const std::string& dos_path) {
    screens_script_reset();
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, dos_path}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "bench"}};
    save_area();
    if (!screen_messages().empty()) die("save: " + screen_messages()[0]);
}

void verify_from(const std::string& dos_path) {
    screens_script_reset();
    screens_script().area_answers = {0};
    screens_script().open_answers = {{SCREEN_ACCEPT, dos_path}};
    verify_area();
    auto m = screen_messages();
    if (m.size() != 1 || m[0].find("PASSED") == std::string::npos) die("verify did not pass");
}

void update_once() {
    const int before = g_successes;
    screens_script_reset();
    automatic_update();
    if (g_successes != before + 1) die("update did not signal success");
}

// The host paths of a saved chain, in chain order; every one must exist.
std::vector<std::string> chain_paths(const std::string& dir, const std::string& first) {
    std::vector<std::string> out{dir + "/" + first};
    for (uint32_t k = 1; k < chain_file_count(AREA_SIZE); ++k) {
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
void measure(const AreaKind& kind, const std::string& root, int rounds, Timing* save,
             Timing* verify, Timing* update) {
    const std::string machine_dir = root + "/machine";
    const std::string a_dir = machine_dir + "/A";
    const std::string c_dir = root + "/C";
    const std::string save_dir = c_dir + "/S";
    const std::string copy_dir = root + "/copy";
    fs::create_directories(a_dir);
    fs::create_directories(save_dir);
    std::ofstream(machine_dir + "/machine.toml") << machine_toml(kind);

    EmulatedMachine machine;
    std::string error;
    if (!machine_open(machine_dir, machine, error)) die(error);
    machine_install(machine);
    drives_reset();
    drives_map('C', c_dir);
    program_state_reset();
    std::strcpy(program_state().system_id, "X12");
    if (discover_areas() != 1) die("areas");
    auto fresh_copy_dir = [&] { fs::remove_all(copy_dir); };

    // Save: the area into 256 files; cp copies them.
    const std::string saved_dos = std::string("C:\\S\\") + FIRST_NAME;
    auto fresh_save_dir = [&] {
        fs::remove_all(save_dir);
        fs::create_directories(save_dir);
    };
    save->op_s = seconds_of([&] { save_to(saved_dos); }, rounds, fresh_save_dir);
    const std::vector<std::string> saved = chain_paths(save_dir, FIRST_NAME);
    save->tool_s = seconds_of([&] { run_tool({"cp", "-r", save_dir, copy_dir}); }, rounds, fresh_copy_dir);

    // Verify: the 256 files against the area; cmp of the area and the files' data.
    verify->op_s = seconds_of([&] { verify_from(saved_dos); }, rounds);
    concatenate(saved, root + "/files.all", FLASH_HEADER_SIZE);
    const std::string flash_file = machine_area_path(machine, 0);
    verify->tool_s = seconds_of([&] { run_tool({"cmp", flash_file, root + "/files.all"}); }, rounds);

    // Automatic update from the same area saved to A: first: the area is erased
    // and programmed back to the same bytes, which the verify after it confirms.
    save_to(std::string("A:\\") + RECOVERY_NAME);
    chain_paths(a_dir, RECOVERY_NAME);
    update->op_s = seconds_of(update_once, rounds);
    verify_from(saved_dos);
    update->tool_s = seconds_of([&] { run_tool({"cp", "-r", a_dir, copy_dir}); }, rounds, fresh_copy_dir);

    machine_close(machine);
}

void print_row(const char* what, const Timing& t, const char* tool) {
    std::printf("  %-20s %8.1f ms   %-3s %8.1f ms   ratio %.2f\n", what, t.op_s * 1e3, tool,
                t.tool_s * 1e3, t.op_s / t.tool_s);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/rwbench-XXXXXX";
    if (!mkdtemp(templ.data())) die("mkdtemp");
    const std::string root = templ;
    signals_set_hooks(&HOOKS);

    std::printf("flash operations on one %u MB area (%u files), best of %d\n", AREA_SIZE >> 20,
                chain_file_count(AREA_SIZE), rounds);
    for (const AreaKind& kind : AREA_KINDS) {
        const std::string dir = root + "/" + (kind.whole_image ? "whole" : "by-file");
        Timing save{}, verify{}, update{};
        measure(kind, dir, rounds, &save, &verify, &update);
        fs::remove_all(dir);
        std::printf(" %s\n", kind.label);
        print_row("save", save, "cp");
        print_row("verify", verify, "cmp");
        print_row("update (automatic)", update, "cp");
    }

    signals_set_hooks(nullptr);
    fs::remove_all(root);
    return 0;
}
