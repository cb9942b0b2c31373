#pragma once
// The description of a machine (machine.toml in the machine folder): what its
// BIOS answers, which faults it injects, and its FLASH areas in BIOS order. A
// machine is emulated (backing files) unless [backend] puts it on a real chip
// that the flashrom program reaches.
#include <cstdint>
#include <string>
#include <vector>

enum class SystemInfoFault : uint8_t { OK, CARRY, STATUS };

// Who answers the flash services: the backing files, or a chip through flashrom.
enum class MachineBackendKind : uint8_t { EMULATED, FLASHROM };

struct AreaSignature {
    uint32_t offset;      // within the area
    std::string text;     // bytes the image data must carry there; empty: no signature
};

struct MachineArea {
    uint8_t type;
    std::string name;     // up to 32 bytes
    uint32_t size;
    bool available;
    bool reboot;
    bool whole_image;
    std::string file;     // backing file, relative to the machine folder
    int file_line;        // line of the file field in machine.toml, for messages
    AreaSignature signature;
    // A machine on a real chip: where the area lies, a layout region or an offset.
    std::string region;   // empty: given by offset
    int64_t offset = -1;  // -1: given by region
    int place_line;       // line of the region or offset field, for messages
};

struct MachineConfig {
    // [system]
    char id[4];                    // BL, BH, DL, DH; shorter texts padded with blanks
    uint8_t id_length_code;
    uint8_t interface_version;
    uint8_t automatic_request;
    bool protected_mode;
    uint8_t diskette_drives;
    // [bios]
    uint16_t routine_size;
    uint16_t reserve_kb;
    bool pre_reset_call;
    uint32_t erase_ms;             // how long an erase takes; 0: at once
    uint32_t program_ms_per_kb;    // how long programming takes per KB written; 0: at once
    // [faults]
    SystemInfoFault system_info;
    uint8_t get_area_fails_at;     // 0: none
    bool routine_size_fails;
    bool read_fails;
    int16_t check_status;          // -1: the machine's own check
    bool check_carry;
    uint8_t erase_result;
    uint8_t program_result;
    // [[area]]
    std::vector<MachineArea> areas;
    // [backend]
    MachineBackendKind backend;
    std::string programmer;        // as flashrom spells it, parameters after a colon
    std::string chip;              // empty: whatever probing finds
    std::string layout;            // "", "ifd" or "fmap"
};

inline constexpr size_t MACHINE_AREAS_MAX = 19;
inline constexpr size_t MACHINE_AREA_NAME_MAX = 32;
inline constexpr uint32_t MACHINE_AREA_SIZE_MAX = 1u << 30;
// Bounds of the timing fields: an erase of at most ten minutes, programming of at
// most a minute per KB.
inline constexpr uint32_t MACHINE_ERASE_MS_MAX = 600000;
inline constexpr uint32_t MACHINE_PROGRAM_MS_PER_KB_MAX = 60000;

// Parses a machine description. On failure returns false and sets error to one
// line naming the file, the line and the field ("machine.toml:7: system.id: ...").
bool parse_machine_config(const std::string& text, const std::string& file_name,
                          MachineConfig& out, std::string& error);

// Reads and parses the file at path (same error form; an unreadable file is an error too).
bool load_machine_config(const std::string& path, MachineConfig& out, std::string& error);
