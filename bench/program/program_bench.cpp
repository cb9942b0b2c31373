// Figures of the real program on a pseudo-terminal, each beside its reference
// or limit, measured in this run:
//   1. start to the first drawn frame with the title screen answered at once
//      (the time until the title screen shows plus the time from the key to
//      the MAIN MENU), beside the time of starting `true` through the same
//      harness (limit 50 ms);
//   2. resident memory at the MAIN MENU, peak (limit 16 MB);
//   3. private dirty memory at the MAIN MENU (Private_Dirty of smaps_rollup:
//      what this process alone holds), the median of five runs, after the
//      picture title screen and with /m (limit 460 KB each), beside dialog's
//      menu when dialog is installed;
//   4. bytes written for one Down in the MAIN MENU (limit 180), beside the number
//      of cells the Down changes that show a character (each must be written,
//      a floor for those bytes), and for a full
//      repaint of the MAIN MENU screen after a resize (limit 6 KB);
//   5. an idle MAIN MENU over five seconds: wake-ups (voluntary context
//      switches) and bytes written (limit 0 each);
//   6. wake-ups for 100 mouse moves with no button held over the MAIN MENU
//      (limit 0: the terminal reports motion only while a button is held);
//   7. the time from a key on the title picture to the first byte the program
//      writes after it, beside the same on the text title screen (/m), the
//      best of five runs each (limit: within 2 ms of each other).
// Prints one line per figure; exits 1 when a figure is past its limit. With
// BENCH_SHOW set it also prints the bytes of the Down.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/temp_machine.h"

#include "figure_line.h"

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

// Private_Dirty of /proc/<pid>/smaps_rollup in KB: the pages only this process
// holds and has written (clean pages of shared libraries are shared with every
// other program and left out).
long private_dirty_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Private_Dirty:", 0) == 0) return std::stol(line.substr(14));
    return -1;
}

long median(std::vector<long> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

bool on_path(const std::string& name) {
    const char* path = getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        if (access((dirs.substr(at, end - at) + "/" + name).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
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
    // ROMWRIGHT_BENCH_BINARY: another build of the program (with its share/
    // folder beside it), to set its figures beside these.
    const char* other = getenv("ROMWRIGHT_BENCH_BINARY");
    launch.program = other != nullptr ? other : ROMWRIGHT_BINARY;
    launch.args = {"--machine=" + machine.folder(), "--drive=C:" + work, "/m"};
    launch.cwd = work;
    return launch;
}

// The program at its MAIN MENU, reached through the title screen: the picture
// (colour) or the text one (/m).
bool to_main_menu(E2eSession& s, bool picture) {
    if (picture) {
        if (!s.wait_until([&] { return s.screen_text().find_first_not_of(" \n") != std::string::npos; }))
            return false;
        settle(s);
    } else if (!s.wait_for_text("<Enter> to continue")) {
        return false;
    }
    s.type_key(VTERM_KEY_ENTER);
    if (!s.wait_for_text("<Enter> to verify a FLASH memory area")) return false;
    settle(s);
    return true;
}

// The best of five runs of the time from Enter on the title screen (the
// picture, or the text one) to the first byte the program writes after it.
double key_to_first_byte_ms(const E2eLaunch& launch, bool picture) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        E2eSession s(launch);
        if (picture) {
            if (!s.wait_until([&] { return s.screen_text().find_first_not_of(" \n") != std::string::npos; }))
                return -1;
        } else if (!s.wait_for_text("<Enter> to continue")) {
            return -1;
        }
        settle(s);
        const size_t before = s.transcript().size();
        const auto key = Clock::now();
        s.type_key(VTERM_KEY_ENTER);
        while (s.transcript().size() == before && ms_since(key) < 5000) s.pump(std::chrono::milliseconds(100));
        best = std::min(best, ms_since(key));
        if (!s.wait_for_text("<Enter> to verify a FLASH memory area")) return -1;
    }
    return best;
}

// The median Private_Dirty of five runs of a launch, read once `ready` holds.
long median_private_dirty(const E2eLaunch& launch, const std::function<bool(E2eSession&)>& ready) {
    std::vector<long> kb;
    for (int i = 0; i < 5; ++i) {
        E2eSession s(launch);
        if (!ready(s)) {
            std::printf("not ready for the memory figure:\n%s\n", s.dump().c_str());
            return -1;
        }
        kb.push_back(private_dirty_kb(s.pid()));
    }
    return median(kb);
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
    std::fputs(figure_line("first frame, the title screen answered at once, beside starting `true`",
                           figure_text("%.1f ms (`true`: %.1f ms)", first_frame_ms, true_ms), "under 50 ms",
                           first_frame_ms < 50.0).c_str(), stdout);

    E2eLaunch colour = program_launch(machine, work.path);
    colour.args.pop_back();
    // Pages of a freshly linked program that are not yet written back count as
    // dirty in each process that maps them.
    if (int fd = open(colour.program.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        fsync(fd);
        close(fd);
    }
    const E2eLaunch mono = program_launch(machine, work.path);
    long dirty_picture = median_private_dirty(colour, [](E2eSession& s) { return to_main_menu(s, true); });
    long dirty_mono = median_private_dirty(mono, [](E2eSession& s) { return to_main_menu(s, false); });
    std::printf("private dirty memory at the MAIN MENU (median of 5): %ld KB after the picture title "
                "screen, %ld KB with /m; limit 460 KB each", dirty_picture, dirty_mono);
    std::string dialog_note;
    if (on_path("dialog")) {
        E2eLaunch dialog;
        dialog.program = "dialog";
        dialog.args = {"--menu", "MAIN MENU", "15", "60", "4",
                       "1", "Verify Flash Memory Area with a File",
                       "2", "Save FLASH Memory Area to a File",
                       "3", "Update Flash Memory Area from a File",
                       "4", "Exit Program"};
        long dirty_dialog = median_private_dirty(dialog, [](E2eSession& s) {
            if (!s.wait_for_text("Exit Program")) return false;
            settle(s);
            return true;
        });
        std::printf("; dialog --menu: %ld KB", dirty_dialog);
        dialog_note = figure_text(" (dialog --menu: %ld KB)", dirty_dialog);
    }
    std::printf("\n");
    within &= dirty_picture > 0 && dirty_picture <= 460 && dirty_mono > 0 && dirty_mono <= 460;
    std::fputs(figure_line("private dirty memory at the MAIN MENU after the picture title, median of 5",
                           figure_text("%ld KB%s", dirty_picture, dialog_note.c_str()), "at most 460 KB",
                           dirty_picture > 0 && dirty_picture <= 460).c_str(), stdout);
    std::fputs(figure_line("the same with /m", figure_text("%ld KB", dirty_mono), "at most 460 KB",
                           dirty_mono > 0 && dirty_mono <= 460).c_str(), stdout);
    const double key_picture_ms = key_to_first_byte_ms(colour, true);
    const double key_text_ms = key_to_first_byte_ms(mono, false);
    std::printf("a key on the title screen to the first byte after it: %.2f ms on the picture, %.2f ms on "
                "the text title; limit: within 2 ms\n", key_picture_ms, key_text_ms);
    const bool key_within = key_picture_ms >= 0 && key_text_ms >= 0 && key_picture_ms - key_text_ms <= 2.0 &&
                            key_text_ms - key_picture_ms <= 2.0;
    within &= key_within;
    std::fputs(figure_line("a key on the title picture to the first byte after it, best of 5",
                           figure_text("%.2f ms (text title: %.2f ms)", key_picture_ms, key_text_ms),
                           "within 2 ms of the text title", key_within).c_str(), stdout);

    // Colour this time (no /m): the picture title screen, then one key.
    E2eSession s(colour);
    if (!to_main_menu(s, true)) {
        std::printf("the MAIN MENU did not show:\n%s\n", s.dump().c_str());
        return 1;
    }
    long rss_kb = proc_status(s.pid(), "VmHWM");
    std::printf("resident memory at the MAIN MENU (peak): %ld KB; limit 16384 KB\n", rss_kb);
    within &= rss_kb > 0 && rss_kb <= 16384;
    std::fputs(figure_line("resident memory at the MAIN MENU, peak", figure_text("%ld KB", rss_kb),
                           "at most 16384 KB", rss_kb > 0 && rss_kb <= 16384).c_str(), stdout);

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
    std::printf("bytes for one Down in the MAIN MENU (highlight and pinned help): %zu; limit 180\n",
                down_bytes);
    std::printf("cells whose character or colours the Down changes: %zu, %zu of them showing a character "
                "(each written, one byte at least; blank runs can be erased)\n", changed_cells, changed_marks);
    within &= down_bytes <= 180;
    std::fputs(figure_line("terminal bytes for one Down in the MAIN MENU",
                           figure_text("%zu (%zu cells changed, %zu showing a character)", down_bytes,
                                       changed_cells, changed_marks),
                           "at most 180", down_bytes <= 180).c_str(), stdout);

    s.resize(30, 80);
    settle(s);
    before = s.transcript().size();
    s.resize(25, 80);
    settle(s);
    size_t repaint_bytes = s.transcript().size() - before;
    std::printf("bytes for a full repaint of the MAIN MENU screen: %zu; limit 6144\n", repaint_bytes);
    within &= repaint_bytes <= 6144;
    std::fputs(figure_line("terminal bytes for a full repaint of the MAIN MENU", figure_text("%zu", repaint_bytes),
                           "at most 6144", repaint_bytes <= 6144).c_str(), stdout);

    settle(s);
    long switches = proc_status(s.pid(), "voluntary_ctxt_switches");
    before = s.transcript().size();
    s.pump(std::chrono::milliseconds(5000));
    long woken = proc_status(s.pid(), "voluntary_ctxt_switches") - switches;
    size_t idle_bytes = s.transcript().size() - before;
    std::printf("idle MAIN MENU over 5 s: %ld wake-ups, %zu bytes written; limit 0 and 0\n", woken,
                idle_bytes);
    within &= woken == 0 && idle_bytes == 0;
    std::fputs(figure_line("idle MAIN MENU over 5 s: wake-ups and bytes written",
                           figure_text("%ld, %zu", woken, idle_bytes), "0, 0", woken == 0 && idle_bytes == 0)
                   .c_str(), stdout);

    // The pointer passing over the screen with no button held.
    switches = proc_status(s.pid(), "voluntary_ctxt_switches");
    for (int i = 0; i < 100; ++i) {
        s.mouse_move(2 + i % 20, 10 + i / 20 * 5 + i % 3);
        s.pump(std::chrono::milliseconds(2));
    }
    settle(s);
    woken = proc_status(s.pid(), "voluntary_ctxt_switches") - switches;
    std::printf("100 mouse moves with no button over the MAIN MENU: %ld wake-ups; limit 0\n", woken);
    within &= woken == 0;
    std::fputs(figure_line("wake-ups for 100 mouse moves with no button held", figure_text("%ld", woken), "0",
                           woken == 0).c_str(), stdout);

    s.type_key(VTERM_KEY_DOWN);
    s.type_key(VTERM_KEY_DOWN);
    s.type_key(VTERM_KEY_ENTER);
    s.wait_exit();
    return within ? 0 : 1;
}
