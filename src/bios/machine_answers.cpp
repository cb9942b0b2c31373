// The answers every back end takes from the machine's description.
#include "bios/machine_answers.h"

#include <cstring>

#include "bios/routine_text.h"

// The descriptor is zeroed first, so bytes after a short name stay zero. Type goes at 0, the size
// little-endian at 1 to 4, the three flags at 5 to 7 and the name from 8. A 32-byte name fills
// bytes 8 to 39.
void machine_area_descriptor(const MachineArea& a, uint8_t* d) {
    std::memset(d, 0, AREA_DESCRIPTOR_SIZE);
    d[0] = a.type;
    le32_put(d + 1, a.size);
    d[5] = a.available ? 1 : 0;
    d[6] = a.reboot ? 1 : 0;
    d[7] = a.whole_image ? 1 : 0;
    std::memcpy(d + 8, a.name.data(), a.name.size());
}

FlashRegs machine_system_info(const MachineConfig& c) {
    FlashRegs r{};
    r.al = c.interface_version;
    r.cl = c.id_length_code;
    r.ch = c.automatic_request;
    // The first id character goes in BL and the second in BH; DX takes the third and fourth the
    // same way.
    r.bx = uint16_t(uint8_t(c.id[0]) | uint8_t(c.id[1]) << 8);
    r.dx = uint16_t(uint8_t(c.id[2]) | uint8_t(c.id[3]) << 8);
    return r;
}

void machine_copy_routine(uint8_t* routine, size_t capacity) {
    const std::string text = routine_text("bios");
    // A null routine gets nothing. A text longer than capacity is cut at capacity, and no
    // terminator is added.
    if (routine) std::memcpy(routine, text.data(), text.size() < capacity ? text.size() : capacity);
}

std::string machine_check_line(int idx, uint16_t status, const FlashRegs& answer) {
    // idx + 1 makes index 0 read as area=1 and "none" (-1) read as area=0. pre_reset is yes only
    // when DX is 0xFFFF.
    return "check area=" + std::to_string(idx + 1) + " status=" + std::to_string(status) +
           " reserve_kb=" + std::to_string(answer.bx) +
           " pre_reset=" + (answer.dx == 0xFFFF ? "yes" : "no");
}

void machine_back_end_install(const FlashBackend* backend, const MachineHooks* hooks) {
    flash_set_backend(backend);
    machine_set_hooks(hooks);
}

void machine_back_end_uninstall(const FlashBackend* backend, const MachineHooks* hooks) {
    // Each is cleared only while it is still the active one, so uninstalling a back end that has
    // since been replaced leaves the newer one in place.
    if (flash_backend() == backend) flash_set_backend(nullptr);
    if (machine_hooks() == hooks) machine_set_hooks(nullptr);
}
