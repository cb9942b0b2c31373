// The program's start: options, the machine, the start-up check, area discovery,
// and then either the unattended update or the interactive run.
#include "app/program.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/machine_signals.h"
#include "app/options.h"
#include "app/program_state.h"
#include "app/script_run.h"
#include "app/startup_check.h"
#include "bios/area_table.h"
#include "bios/default_machine.h"
#include "bios/emulated_machine.h"
#include "bios/flashrom_machine.h"
#include "bios/machine_config.h"
#include "bios/machine_events.h"
#include "bios/machine_lock.h"
#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "operations/automatic_prompts.h"
#include "operations/automatic_update.h"
#include "operations/operation_context.h"
#include "operations/save.h"
#include "operations/update.h"
#include "operations/verify.h"
#include "screens/main_menu.h"
#include "screens/screen_messages.h"
#include "screens/screen_ops.h"
#include "screens/screen_prompts.h"
#include "screens/splash_screen.h"
#include "screens/ui_frame.h"
#include "toolkit/terminal/tty/ending_signals.h"
#include "toolkit/terminal/tty/terminal_io.h"

namespace {

constexpr const char* VIRTUAL_86_TEXT =
    "This machine is in virtual-86 mode.\nProgramming the FLASH memory part in this mode is "
    "unsafe.\nPlease remove any memory manager or exit Windows before updating\nFLASH memory.";

constexpr int EXIT_OK = 0;
constexpr int EXIT_REFUSED = 1;
constexpr int EXIT_DIRECTORY_LOST = 255;

// The machine of the run: the emulated one, or a real chip through flashrom when
// its description says so ([backend] kind = "flashrom").
struct RunMachine {
    EmulatedMachine emulated;
    FlashromMachine chip;
};

// The machine's lock first: before the default machine is made and before the
// machine is read or asked anything, so that a second program on the same folder
// is refused before it can touch it.
bool open_machine(const CommandLine& cmd, MachineLock& lock, RunMachine& machine) {
    std::string error;
    std::string folder = cmd.machine_folder;
    const bool default_machine = folder.empty();
    if (default_machine) {
        folder = default_machine_folder(error);
        if (folder.empty() || !make_default_machine_folder(folder, error)) {
            std::printf("%s\n", error.c_str());
            return false;
        }
    }
    if (!machine_lock_take(folder, lock, error)) {
        std::printf("%s\n", error.c_str());
        return false;
    }
    if (default_machine && !ensure_default_machine(folder, error)) {
        std::printf("%s\n", error.c_str());
        machine_lock_release(lock, true);
        return false;
    }
    // The description is read once; its back end decides which machine opens it.
    MachineConfig config;
    if (!load_machine_config(folder + "/machine.toml", config, error)) {
        std::printf("%s\n", error.c_str());
        machine_lock_release(lock, true);
        return false;
    }
    if (config.backend == MachineBackendKind::FLASHROM) {
        if (!flashrom_machine_open(folder, config, machine.chip, error)) {
            std::printf("%s\n", error.c_str());
            machine_lock_release(lock, true);
            return false;
        }
        flashrom_machine_install(machine.chip);
        return true;
    }
    if (!machine_open(folder, std::move(config), machine.emulated, error)) {
        std::printf("%s\n", error.c_str());
        machine_lock_release(lock, true);
        return false;
    }
    machine_install(machine.emulated);
    return true;
}

// The run's drive table: the defaults, the --drive mappings, then the start
// directory from the host.
bool set_up_drives(const ProgramState& st, const CommandLine& cmd, DriveTable& drives) {
    drives_reset(drives);
    for (const auto& [letter, folder] : cmd.drives) {
        if (!drives_map(drives, letter, folder)) {
            std::printf("%s: --drive=%c:%s cannot be mapped\n", st.program_name,
                        letter, folder.c_str());
            return false;
        }
    }
    drives_enter_host_cwd(drives);
    return true;
}

// The drive of the saved directory becomes current again, then the directory.
bool restore_directory(DriveTable& drives, const std::string& saved) {
    if (saved.empty()) return false;
    dos_set_current_drive(drives, char(std::toupper(static_cast<unsigned char>(saved[0]))));
    DosError err = DosError::NONE;
    return dos_set_current_dir(drives, saved, &err);
}

// The machine's signals and what the program does to the process, as the
// operations reach them.
const MachineSignals MACHINE_SIGNALS{success_signal, alarm};
const ProcessControl PROCESS_CONTROL{flash_write_hold_begin, flash_write_hold_end, reset_machine};

// A script's alarm at start: logged (by the alarm), then the run ends as refused.
const SignalHooks SCRIPT_SIGNAL_HOOKS{
    [](const char*) {
        std::fflush(stdout);
        std::exit(SCRIPT_REFUSED);
    },
    nullptr, nullptr, nullptr};

// The context of every operation of this run, from the options and what the
// start-up check learned.
// run is what the updates of this run keep for each other.
OperationContext operation_context(const ProgramState& st, const AreaTable& areas,
                                   const DriveTable& drives, OperationPrompts* prompts,
                                   int16_t mode, RunRecord* run) {
    OperationContext ctx;
    ctx.prompts = prompts;
    ctx.drives = &drives;
    ctx.run = run;
    ctx.mode = mode;
    ctx.force = st.force;
    ctx.use_override = st.use_override;
    ctx.system_id = st.system_id;
    ctx.areas = areas;
    ctx.process = PROCESS_CONTROL;
    return ctx;
}

// What each line of the MAIN MENU does; Exit and any answer not listed end the loop.
struct MainMenuAction {
    int16_t choice;
    OpOutcome (*run)(const OperationContext& ctx);
};
constexpr MainMenuAction MAIN_MENU_ACTIONS[] = {
    {MAIN_MENU_VERIFY, verify_area},
    {MAIN_MENU_SAVE, save_area},
    {MAIN_MENU_UPDATE, update_area},
};

// The MAIN MENU loop: every operation comes back here (only the update of an
// area that needs a re-boot ends the process from inside).
void main_menu_loop(const OperationContext& ctx, ScreenFrame& screen) {
    main_menu_build(screen);
    for (;;) {
        const int16_t choice = main_menu_choose(screen);
        if (choice == MAIN_MENU_EXIT) return;
        const MainMenuAction* action = nullptr;
        for (const auto& row : MAIN_MENU_ACTIONS)
            if (row.choice == choice) action = &row;
        if (action == nullptr) {
            message_box(BOX_ERROR, MSG_DISPLAY_ERROR);
            return;
        }
        action->run(ctx);
    }
}

// Splash, user interface, MAIN MENU loop, then the start directory back.
int run_interactive(ProgramState& st, const AreaTable& areas, DriveTable& drives) {
    st.saved_directory = dos_get_current_dir(drives);
    splash_screen(st.display_options);
    ScreenFrame screen;
    if (!ui_start(screen, st.display_options)) {
        std::printf("%s: the terminal cannot show the screens (no usable text mode)\n",
                    st.program_name);
        restore_directory(drives, st.saved_directory);
        return EXIT_REFUSED;
    }
    // While the flash works (an erase takes seconds) the screen stays alive.
    ScreenPrompts prompts(MACHINE_SIGNALS, drives);
    machine_set_wait_hook([](void* p) { static_cast<ScreenPrompts*>(p)->wait_pump(0, 0); }, &prompts);
    RunRecord run;
    main_menu_loop(operation_context(st, areas, drives, &prompts, MODE_INTERACTIVE, &run), screen);
    machine_set_wait_hook(nullptr, nullptr);
    ui_stop(screen);
    return restore_directory(drives, st.saved_directory) ? EXIT_OK : EXIT_DIRECTORY_LOST;
}

}  // namespace

int romwright_main(int argc, char** argv) {
    // A file-size limit must show up as a full disk, and a pipe with no reader as
    // a failed write, not end the program; the same signals sent from outside
    // still end it.
    own_write_signals_install();
    ProgramState st{};
    CommandLine cmd;
    switch (read_options(argc, argv, st, cmd)) {
    case OptionsOutcome::RUN: break;
    case OptionsOutcome::HELP:
    case OptionsOutcome::VERSION: return EXIT_OK;
    case OptionsOutcome::USAGE:
    case OptionsOutcome::BAD_PLATFORM: return EXIT_REFUSED;
    }

    // An operation for a script: the start's refusals go to standard error, and
    // an alarm at start (no flash services) ends the run instead of sounding for
    // ever, since nobody is there to reset the machine.
    const bool script = cmd.script.op != ScriptOp::NONE;
    if (script) signals_set_hooks(&SCRIPT_SIGNAL_HOOKS);

    // Held for the whole run, whichever way it ends.
    MachineLock lock;
    RunMachine machine;
    DriveTable drives;
    uint16_t automatic_request = 0;
    bool accepted = false;
    AreaTable areas{};
    {
        StartOutputToStderr start_output(script);
        if (open_machine(cmd, lock, machine) && set_up_drives(st, cmd, drives)) {
            accepted = startup_check(st, &automatic_request);
            areas = discover_areas();
        }
    }
    if (!accepted) {
        if (script) script_report_refused_start(cmd.script);
        return EXIT_REFUSED;
    }
    if (script)
        return script_run(cmd.script, operation_context(st, areas, drives, nullptr, MODE_INTERACTIVE, nullptr),
                          report_areas(), automatic_request != 0);

    if (automatic_request != 0) {
        AutomaticPrompts prompts(MACHINE_SIGNALS);
        RunRecord run;
        automatic_update(operation_context(st, areas, drives, &prompts, MODE_AUTOMATIC, &run));
        return EXIT_OK;
    }

    if (protected_mode_active()) {
        std::printf("%s\n", VIRTUAL_86_TEXT);
        return EXIT_REFUSED;
    }
    // The screens need a terminal; there is no other way to show them.
    if (!term_available()) {
        std::printf("%s: the interactive run needs a terminal: standard input is not one and "
                    "/dev/tty cannot be opened\n", st.program_name);
        return EXIT_REFUSED;
    }
    return run_interactive(st, areas, drives);
}
