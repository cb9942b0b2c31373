// Measures Save, Verify and the automatic Update of 16 MB of FLASH (256 chain
// files) on a temporary emulated machine, and the same bytes moved by cp and
// compared by cmp in the same run; prints the times and the ratios. One chain
// cannot be longer than its names allow (the digit of a sixteenth file would be
// the wildcard '?'), so the 16 MB are 17 areas of 960 KB (15 files each) and one
// of 64 KB; the update programs the first area 17 times.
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
#include "datafile/drive_table.h"
#include "operations/automatic_update.h"
#include "operations/save.h"
#include "operations/verify.h"
#include "screens/screen_ops.h"
#include "support/screens_script.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int AREAS = 18;
constexpr uint32_t CHAIN_AREA_SIZE = 15 * 65536;
constexpr int UPDATE_RUNS = 17;

uint32_t area_size(int i) { return i + 1 < AREAS ? CHAIN_AREA_SIZE : 65536; }

void die(const std::string& what) {
    std::fprintf(stderr, "bench_flash: %s\n", what.c_str());
    std::exit(1);
}

void on_alarm(const char* reason) { die(std::string("alarm: ") + (reason ? reason : "")); }
void on_success() {}
void on_reset() {}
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

std::string machine_toml() {
    std::string t =
        "[system]\nid = \"X12 \"\nid_length_code = 1\ninterface_version = 2\n"
        "automatic_request = 1\n\n[bios]\nroutine_size = 2048\nreserve_kb = 0\n";
    for (int i = 1; i <= AREAS; ++i) {
        t += "\n[[area]]\ntype = 1\nname = \"Area " + std::to_string(i) + "\"\nsize = " +
             std::to_string(area_size(i - 1)) + "\navailable = true\nreboot = false\nwhole_image = false\n"
             "file = \"area" + std::to_string(i) + ".bin\"\n";
    }
    return t;
}

std::string save_dir(int i) { return "C:\\S" + std::to_string(i) + "\\"; }

void save_all() {
    for (int i = 0; i < AREAS; ++i) {
        screens_script_reset();
        screens_script().area_answers = {int16_t(i)};
        screens_script().save_answers = {{SCREEN_ACCEPT, save_dir(i) + "IMG.DAT"}};
        screens_script().info_answers = {{SCREEN_ACCEPT, "bench"}};
        save_area();
        if (!screen_messages().empty()) die("save: " + screen_messages()[0]);
    }
}

void verify_all() {
    for (int i = 0; i < AREAS; ++i) {
        screens_script_reset();
        screens_script().area_answers = {int16_t(i)};
        screens_script().open_answers = {{SCREEN_ACCEPT, save_dir(i) + "IMG.DAT"}};
        verify_area();
        auto m = screen_messages();
        if (m.size() != 1 || m[0].find("PASSED") == std::string::npos) die("verify did not pass");
    }
}

void update_all() {
    for (int i = 0; i < UPDATE_RUNS; ++i) {
        screens_script_reset();
        automatic_update();
    }
}

// The host paths of the saved chains, area by area, each in chain order.
std::vector<std::string> saved_files(const std::string& c_dir) {
    std::vector<std::string> out;
    for (int i = 0; i < AREAS; ++i) {
        const std::string dir = c_dir + "/S" + std::to_string(i) + "/";
        out.push_back(dir + "IMG.DAT");
        for (uint32_t k = 1; k < area_size(i) / 65536; ++k)
            out.push_back(dir + "IMG.DA" + char('0' + k));
    }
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

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/rwbench-XXXXXX";
    if (!mkdtemp(templ.data())) die("mkdtemp");
    const std::string root = templ;
    const std::string machine_dir = root + "/machine";
    const std::string c_dir = root + "/C";
    fs::create_directories(machine_dir + "/A");
    fs::create_directories(c_dir);
    for (int i = 0; i < AREAS; ++i) fs::create_directories(c_dir + "/S" + std::to_string(i));
    std::ofstream(machine_dir + "/machine.toml") << machine_toml();

    EmulatedMachine machine;
    std::string error;
    if (!machine_open(machine_dir, machine, error)) die(error);
    machine_install(machine);
    drives_reset();
    drives_map('C', c_dir);
    program_state_reset();
    std::strcpy(program_state().system_id, "X12");
    if (discover_areas() != AREAS) die("areas");
    signals_set_hooks(&HOOKS);

    // Save: 16 areas into 256 files.
    const double save_s = seconds_of(save_all, rounds);
    const std::vector<std::string> saved = saved_files(c_dir);
    for (const auto& f : saved)
        if (!fs::exists(f)) die("not saved: " + f);
    std::vector<std::string> cp_args{"cp", "-r"};
    for (int i = 0; i < AREAS; ++i) cp_args.push_back(c_dir + "/S" + std::to_string(i));
    const std::string copy_dir = root + "/copy";
    cp_args.push_back(copy_dir);
    const double cp_save_s = seconds_of([&] { run_tool(cp_args); }, rounds, [&] {
        fs::remove_all(copy_dir);
        fs::create_directories(copy_dir);
    });

    // Verify: the 256 files against the areas, and cmp of the same bytes.
    const double verify_s = seconds_of(verify_all, rounds);
    std::vector<std::string> flash_files;
    for (int i = 0; i < AREAS; ++i) flash_files.push_back(machine_area_path(machine, size_t(i)));
    concatenate(flash_files, root + "/flash.all", 0);
    concatenate(saved, root + "/files.all", 128);
    const double cmp_s =
        seconds_of([&] { run_tool({"cmp", root + "/flash.all", root + "/files.all"}); }, rounds);

    // Automatic update of the first area from A:\BIOSX12.REC, 17 times: 15.9 MB
    // erased and programmed from 255 file loads; cp copies as many bytes.
    screens_script_reset();
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, "A:\\BIOSX12.REC"}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "bench"}};
    save_area();
    if (!screen_messages().empty()) die("recovery save: " + screen_messages()[0]);
    const double update_s = seconds_of(update_all, rounds);
    std::vector<std::string> update_parts(UPDATE_RUNS, machine_area_path(machine, 0));
    concatenate(update_parts, root + "/update.all", 0);
    const double cp_update_s = seconds_of(
        [&] { run_tool({"cp", root + "/update.all", root + "/flash.copy"}); }, rounds);

    machine_close(machine);
    signals_set_hooks(nullptr);
    fs::remove_all(root);

    double mb = 0;
    for (int i = 0; i < AREAS; ++i) mb += double(area_size(i)) / (1 << 20);
    std::printf("flash operations on %.0f MB (%d files), best of %d\n", mb, int(saved.size()), rounds);
    std::printf("  %-28s %8.1f ms   cp  %8.1f ms   ratio %.2f\n", "save", save_s * 1e3,
                cp_save_s * 1e3, save_s / cp_save_s);
    std::printf("  %-28s %8.1f ms   cmp %8.1f ms   ratio %.2f\n", "verify", verify_s * 1e3,
                cmp_s * 1e3, verify_s / cmp_s);
    std::printf("  %-28s %8.1f ms   cp  %8.1f ms   ratio %.2f\n", "update (automatic)",
                update_s * 1e3, cp_update_s * 1e3, update_s / cp_update_s);
    return 0;
}
