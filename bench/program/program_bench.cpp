// Figures of the real program on a pseudo-terminal, each beside its reference
// or limit, measured in this run:
//   1. start to the first drawn frame with the title screen answered at once
//      (the time until the title screen shows plus the time from the key to
//      the MAIN MENU), beside the time of starting `true` through the same
//      harness (limit 50 ms);
//   2. resident memory at the MAIN MENU, peak (limit 16 MB);
//   3. bytes written for one Down in the MAIN MENU (limit 130), beside the number
//      of cells the Down changes that show a character (each must be written,
//      a floor for those bytes), and for a full
//      repaint of the MAIN MENU screen after a resize (limit 6 KB);
//   4. an idle MAIN MENU over five seconds: wake-ups (voluntary context
//      switches) and bytes written (limit 0 each).
// Prints one line per figure; exits 1 when a figure is past its limit. With
// BENCH_SHOW set it also prints the bytes of the Down.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/temp_machine.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A field of /proc/<pid>/status in its own unit (kB for memory).
long proc_status(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Reads output until the program has been quiet for the given time.
void settle(E2eSession& s, int quiet_ms = 150) {
    for (;;) {
        size_t before = s.transcript().size();
        s.pump(std::chrono::milliseconds(quiet_ms));
        if (s.transcript().size() == before) return;
    }
}

// Every cell of the screen, by rows.
std::vector<E2eCell> screen_cells(const E2eSession& s) {
    std::vector<E2eCell> cells;
    for (int row = 0; row < s.rows(); ++row)
        for (int col = 0; col < s.cols(); ++col) cells.push_back(s.cell(row, col));
    return cells;
}

bool same_cell(const E2eCell& a, const E2eCell& b) {
    return a.text == b.text && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold &&
           a.underline == b.underline && a.blink == b.blink && a.reverse == b.reverse;
}

E2eLaunch program_launch(const TempMachine& machine, const std::string& work) {
    E2eLaunch launch;
    launch.program = ROMWRIGHT_BINARY;
    launch.args = {"--machine=" + machine.folder(), "--drive=C:" + work, "/m"};
    launch.cwd = work;
    return launch;
}

}  // namespace

int main() {
    TempMachine machine(standard_toml());
    TempDir work;
    bool within = true;

    // The reference: starting `true` and waiting for its end.
    double true_ms = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto start = Clock::now();
        pid_t pid = 0;
        char name[] = "true";
        char* argv[] = {name, nullptr};
        if (posix_spawnp(&pid, "true", nullptr, nullptr, argv, environ) != 0) return 1;
        int status = 0;
        waitpid(pid, &status, 0);
        true_ms = std::min(true_ms, ms_since(start));
    }

    double first_frame_ms = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto start = Clock::now();
        E2eSession s(program_launch(machine, work.path));
        if (!s.wait_for_text("<Enter> to continue")) {
            std::printf("the title screen did not show:\n%s\n", s.dump().c_str());
            return 1;
        }
        double to_title = ms_since(start);
        auto key = Clock::now();
        s.type_key(VTERM_KEY_ENTER);
        if (!s.wait_for_text("Exit Program")) {
            std::printf("the MAIN MENU did not show:\n%s\n", s.dump().c_str());
            return 1;
        }
        first_frame_ms = std::min(first_frame_ms, to_title + ms_since(key));
    }
    std::printf("start to the first frame: %.1f ms (title screen answered at once); `true`: %.1f ms; "
                "ratio %.1f; limit 50 ms\n", first_frame_ms, true_ms, first_frame_ms / true_ms);
    within &= first_frame_ms < 50.0;

    // Colour this time (no /m): the picture title screen, then one key.
    E2eLaunch colour = program_launch(machine, work.path);
    colour.args.pop_back();
    E2eSession s(colour);
    s.wait_until([&] { return s.screen_text().find_first_not_of(" \n") != std::string::npos; });
    settle(s);
    s.type_key(VTERM_KEY_ENTER);
    s.wait_for_text("<Enter> to verify a FLASH memory area");
    settle(s);
    long rss_kb = proc_status(s.pid(), "VmHWM");
    std::printf("resident memory at the MAIN MENU (peak): %ld KB; limit 16384 KB\n", rss_kb);
    within &= rss_kb > 0 && rss_kb <= 16384;

    const std::vector<E2eCell> menu_before = screen_cells(s);
    size_t before = s.transcript().size();
    s.type_key(VTERM_KEY_DOWN);
    s.wait_for_text("<Enter> to save a FLASH memory area");
    settle(s);
    size_t down_bytes = s.transcript().size() - before;
    const std::vector<E2eCell> menu_after = screen_cells(s);
    size_t changed_cells = 0;
    size_t changed_marks = 0;   // of those, cells that show a character afterwards
    for (size_t i = 0; i < menu_before.size(); ++i) {
        if (same_cell(menu_before[i], menu_after[i])) continue;
        ++changed_cells;
        changed_marks += menu_after[i].text != " " && !menu_after[i].text.empty();
    }
    if (getenv("BENCH_SHOW")) {
        std::string t = s.transcript().substr(before);
        for (char c : t) { if (c == 27) std::printf("\\e"); else std::putchar(c); }
        std::printf("\n");
    }
    std::printf("bytes for one Down in the MAIN MENU (highlight and pinned help): %zu; limit 130\n",
                down_bytes);
    std::printf("cells whose character or colours the Down changes: %zu, %zu of them showing a character "
                "(each written, one byte at least; blank runs can be erased)\n", changed_cells, changed_marks);
    within &= down_bytes <= 130;

    s.resize(30, 80);
    settle(s);
    before = s.transcript().size();
    s.resize(25, 80);
    settle(s);
    size_t repaint_bytes = s.transcript().size() - before;
    std::printf("bytes for a full repaint of the MAIN MENU screen: %zu; limit 6144\n", repaint_bytes);
    within &= repaint_bytes <= 6144;

    settle(s);
    long switches = proc_status(s.pid(), "voluntary_ctxt_switches");
    before = s.transcript().size();
    s.pump(std::chrono::milliseconds(5000));
    long woken = proc_status(s.pid(), "voluntary_ctxt_switches") - switches;
    size_t idle_bytes = s.transcript().size() - before;
    std::printf("idle MAIN MENU over 5 s: %ld wake-ups, %zu bytes written; limit 0 and 0\n", woken,
                idle_bytes);
    within &= woken == 0 && idle_bytes == 0;

    s.type_key(VTERM_KEY_DOWN);
    s.type_key(VTERM_KEY_DOWN);
    s.type_key(VTERM_KEY_ENTER);
    s.wait_exit();
    return within ? 0 : 1;
}
