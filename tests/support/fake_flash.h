#pragma once
// An in-memory FlashBackend for tests of the flash operations: areas held in
// vectors, every answer settable, every call recorded. The image check copies its
// routine, the text "BIOS-ROUTINE", into the program's buffer whatever status it
// answers, as the emulated machine does (its refusals answer with carry clear); a
// routine call names the routine it found in the buffer (the text up to the first
// zero or line feed), so an override routine is seen in the record. The check
// and every routine call are also logged as machine events ("check",
// "routine function=N result=R"), in order with the operations' own events.
#include <cstdint>
#include <string>
#include <vector>

#include "bios/flash_services.h"

struct FakeArea {
    uint8_t type = 1;
    std::string name = "System BIOS";
    bool available = true;
    bool reboot = false;
    bool whole_image = false;
    std::vector<uint8_t> flash;   // the area's contents; its size is the area size
};

// One call of the programming routine.
struct FakeRoutineCall {
    uint8_t function;             // 0 erase, 1 program, 2 prepare reset
    uint8_t mode;                 // CH
    std::string routine;          // name found in the routine buffer
    size_t routine_capacity;
    bool reserved_given;
    size_t reserved_size;
    bool reserved_zero;           // the reserved block was all zero when handed over
    uint32_t data_offset;         // of the image header (function 1)
    uint32_t data_length;
};

struct FakeFlash {
    std::vector<FakeArea> areas;
    uint16_t routine_size = 256;
    bool routine_size_fails = false;
    bool read_fails = false;
    uint8_t check_ah = 0;          // AH of the image check
    bool check_carry = false;
    uint16_t reserve_kb = 0;       // BX of the image check
    bool pre_reset = false;        // DX = FFFFh
    uint8_t erase_result = 0;
    uint8_t program_result = 0;
    int program_fails_at = -1;     // index of the program call that answers program_result
                                   // (-1: every call does)

    // Records.
    std::vector<FlashFileHeader> reads;   // request of every read
    int checks = 0;
    std::vector<FakeRoutineCall> routine_calls;
};

FakeFlash& fake_flash();
// Resets the record and installs it as the flash services back end.
void fake_flash_install();
void fake_flash_uninstall();

// Area records for the area table from fake_flash().areas (available ones only).
void fake_flash_fill_area_table();

// Functions of the routine calls, in order ("0", "1", "1", "2" ...).
std::vector<int> fake_routine_functions();
