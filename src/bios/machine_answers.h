#pragma once
// What every back end answers from the machine's description alone, the same for
// the emulated machine and a real chip: an area's descriptor, the system
// information, the routine the image check copies, and the event line of a check.
// The back ends add their own faults and their own reading and writing around them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bios/flash_services.h"
#include "bios/machine_config.h"
#include "bios/machine_events.h"

// The 40-byte descriptor of an area (DB01h).
void machine_area_descriptor(const MachineArea& a, uint8_t* descriptor);

// The system information (DB04h) as the description gives it.
FlashRegs machine_system_info(const MachineConfig& c);

// Copies the machine's own routine ("bios") into routine, at most capacity bytes.
// The image check copies it whatever its answer: the program stops on a refusal
// anyway, and the force flag can only go on past a status 1 with a routine that works.
void machine_copy_routine(uint8_t* routine, size_t capacity);

// "check area=N status=S reserve_kb=K pre_reset=yes|no" for area index idx (-1: none).
std::string machine_check_line(int idx, uint16_t status, const FlashRegs& answer);

// Makes a back end's flash services and machine hooks the active ones; the
// uninstall takes them away again where they are still the active ones.
void machine_back_end_install(const FlashBackend* backend, const MachineHooks* hooks);
void machine_back_end_uninstall(const FlashBackend* backend, const MachineHooks* hooks);
