#pragma once
// The emulated machine: a folder that plays the PC whose FLASH the program works
// on. machine.toml describes its BIOS and areas, one backing file per area holds
// the flash contents, A/ is the diskette in drive A:, and events.log records every
// machine-level event. It is the default back end of the flash services.
#include <cstdint>
#include <string>
#include <vector>

#include "bios/flash_services.h"
#include "bios/machine_config.h"
#include "bios/machine_events.h"

struct EmulatedMachine {
    std::string folder;
    MachineConfig config{};
    std::vector<int> area_fds;   // backing file of each area, open for reading and writing
    int log_fd = -1;             // events.log, opened (or created) with the machine
    FlashBackend backend{};
    MachineHooks hooks{};
    bool installed = false;

    EmulatedMachine() = default;
    EmulatedMachine(const EmulatedMachine&) = delete;
    EmulatedMachine& operator=(const EmulatedMachine&) = delete;
    ~EmulatedMachine();
};

// Opens the machine in folder: reads machine.toml, opens events.log for
// appending (creating it), checks every backing file and creates the missing
// ones with the factory pattern. Each of these must be a regular file, and none
// is opened in a way that could block. On failure nothing has been written and
// error holds one line naming the file (line and field where there is one).
bool machine_open(const std::string& folder, EmulatedMachine& m, std::string& error);
// The same with the description already read from the folder's machine.toml.
bool machine_open(const std::string& folder, MachineConfig config, EmulatedMachine& m,
                  std::string& error);

// Makes the machine the active flash services back end and machine hooks.
void machine_install(EmulatedMachine& m);

// Uninstalls (if installed) and closes every file.
void machine_close(EmulatedMachine& m);

// The factory contents of an area: 16-byte records "RWFnn XXXXXXXX \n" naming the
// area number and the record's offset, cut at the area's size.
std::vector<uint8_t> factory_pattern(int area_number, uint32_t size);

// The host path of an area's backing file and of the event log.
std::string machine_area_path(const EmulatedMachine& m, size_t area_index);
std::string machine_log_path(const EmulatedMachine& m);
