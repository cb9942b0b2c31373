#pragma once
// The BIOS flash services: the eight operations the program uses to read, check,
// erase and program FLASH areas, with the exact status rules of each register-level
// call. The answers come from a replaceable back end (FlashBackend); the emulated
// machine is the default one, and any other back end is one more file that fills a
// FlashBackend and hands it to flash_set_backend().
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/flash_file_header.h"

inline constexpr size_t AREA_DESCRIPTOR_SIZE = 40;
inline constexpr size_t SCRATCH_BUFFER_SIZE = 1024;
inline constexpr int FLASH_AREA_NUMBER_MAX = 19;

// Registers as a BIOS call leaves them. Only what the callers rely on is carried.
struct FlashRegs {
    bool carry;
    uint8_t ah;
    uint8_t al;
    uint8_t cl;
    uint8_t ch;
    uint16_t bx;
    uint16_t dx;
};

// The registers handed to the programming routine (a far call with AX = function).
struct RoutineCall {
    uint8_t function;         // AX: 0 erase, 1 program, 2 prepare reset
    uint8_t mode;             // CH: 1 automatic, 0 interactive
    uint8_t* reserved;        // ES:DI reserved block, null when none
    size_t reserved_size;
    const uint8_t* image;     // DS:SI the image buffer as now loaded
    uint8_t* scratch;         // BX:DX the 1,024-byte scratch buffer
};

// The seam between the flash services and whatever answers them.
struct FlashBackend {
    void* ctx;
    // DB00h: copy request->data_length bytes of the area from request->data_offset to dest.
    FlashRegs (*read_area)(void* ctx, const FlashFileHeader* request, uint8_t* dest);
    // DB01h: the 40-byte descriptor of area number 1..19, copied to descriptor.
    FlashRegs (*get_area)(void* ctx, uint8_t number, uint8_t* descriptor);
    // DB02h: BX = routine size.
    FlashRegs (*routine_size)(void* ctx);
    // DB03h: check the image, copy the routine into routine (capacity bytes).
    FlashRegs (*check_image)(void* ctx, uint8_t* routine, size_t capacity, const uint8_t* image,
                             uint8_t* scratch);
    // DB04h: system information.
    FlashRegs (*get_system)(void* ctx);
    // A far call of the routine in routine (capacity bytes); answers AH.
    uint8_t (*call_routine)(void* ctx, const uint8_t* routine, size_t capacity,
                            const RoutineCall& call);
};

void flash_set_backend(const FlashBackend* backend);
const FlashBackend* flash_backend();

// DB00h. Status: AH when carry is set, else 0.
uint16_t flash_read_area(const FlashFileHeader* request, uint8_t* dest);

// DB01h. Status as DB00h; on 0 the descriptor (40 bytes) has been copied out.
uint16_t flash_get_area(uint8_t number, uint8_t* descriptor);

// DB02h. The routine size in bytes; 0 when the call fails (carry set).
uint16_t flash_routine_size();

// DB03h. status: AH, but 1 when carry is set with AH = 0. reserve_kb (BX) and
// pre_reset (DX = FFFFh) are taken only when the call answers with carry clear;
// otherwise both stay 0.
struct ImageCheck {
    uint16_t status;
    uint16_t reserve_kb;
    bool pre_reset;
};
ImageCheck flash_check_image(uint8_t* routine, uint16_t routine_size, const uint8_t* image,
                             uint8_t* scratch);

// DB04h. status: 1 when carry is set, else AH. The other fields are valid on status 0.
struct SystemInfo {
    uint16_t status;
    uint8_t interface_version;   // AL
    uint8_t id_length_code;      // CL
    uint8_t automatic_request;   // CH
    char id[6];                  // BL, BH, DL, DH and two zero bytes
};
SystemInfo flash_get_system();

// Routine functions 0, 1, 2. routine_size is the routine buffer's size in bytes.
uint8_t routine_erase(const uint8_t* routine, size_t routine_size, uint8_t mode, uint8_t* reserved,
                      size_t reserved_size, const uint8_t* image, uint8_t* scratch);
uint8_t routine_program(const uint8_t* routine, size_t routine_size, uint8_t mode,
                        uint8_t* reserved, size_t reserved_size, const uint8_t* image,
                        uint8_t* scratch);
void routine_prepare_reset(const uint8_t* routine, size_t routine_size);
