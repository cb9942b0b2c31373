#pragma once
// A machine on a real flash chip: machine.toml with [backend] kind = "flashrom"
// describes the BIOS answers and where each area lies on the chip; the flashrom
// program reads, erases and writes the chip. The flash services and everything
// above them work as on the emulated machine. Each flashrom call appends its
// command line and output to flashrom.log and one line to events.log.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bios/flash_services.h"
#include "bios/machine_config.h"
#include "bios/machine_events.h"

// Where an area lies on the chip: the region flashrom is given with -i.
struct ChipPlace {
    std::string region;
    uint64_t start;
    uint64_t size;
};

struct FlashromMachine {
    std::string folder;
    MachineConfig config{};
    std::string flashrom;            // the program's path
    std::string chip_name;
    uint64_t chip_size = 0;
    std::vector<ChipPlace> places;   // one per area
    int log_fd = -1;                 // events.log
    int flashrom_log_fd = -1;        // flashrom.log
    int lock_fd = -1;                // the programmer's lock
    // The area's region as last read; later parts of the same operation come from it.
    int copy_area = -1;
    uint64_t copy_next = 0;
    std::vector<uint8_t> copy;
    // The image collected by the programming calls since the erase.
    int write_area = -1;
    std::vector<uint8_t> pending;
    std::string backup;              // this run's backup, relative to the folder; empty: none yet
    FlashBackend backend{};
    MachineHooks hooks{};
    bool installed = false;

    FlashromMachine() = default;
    FlashromMachine(const FlashromMachine&) = delete;
    FlashromMachine& operator=(const FlashromMachine&) = delete;
    ~FlashromMachine();
};

// The environment variable that names the flashrom program to run instead of the
// one found on the PATH or in the sbin folders.
inline constexpr const char* FLASHROM_PROGRAM_ENV = "ROMWRIGHT_FLASHROM";
// The layout file the program writes for areas given by offset, in the machine folder.
inline constexpr const char* OFFSET_LAYOUT_FILE = "flashrom.layout";
inline constexpr const char* BACKUP_FOLDER = "backups";

// Opens the machine in folder, whose description config has already been read:
// finds flashrom and checks its options, takes the programmer's lock, probes the
// chip and checks every area's place on it. On failure error holds one line and
// nothing on the chip has been touched.
bool flashrom_machine_open(const std::string& folder, const MachineConfig& config,
                           FlashromMachine& m, std::string& error);
void flashrom_machine_install(FlashromMachine& m);
void flashrom_machine_close(FlashromMachine& m);

// Creates an empty backup file in folder under a name not yet taken:
// "<stamp>.rom", then "<stamp>-2.rom" and so on (stamp "YYYYMMDD-HHMMSS"), so
// that no backup is ever overwritten. Returns the name; empty with error set when
// the folder refuses.
std::string create_backup_file(const std::string& folder, const std::string& stamp,
                               std::string& error);
