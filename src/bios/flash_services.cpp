// The eight flash operations over the active back end, with the status rule of
// each register-level call. No back end at all answers every call with carry set.
#include "bios/flash_services.h"

#include <cstring>

namespace {

// Global because the flash services are register-level calls with no context:
// the back end they call is chosen once for the run.
const FlashBackend* g_backend = nullptr;

constexpr FlashRegs NO_SERVICE{true, 0x86, 0, 0, 0, 0, 0};

// DB00h and DB01h: AH when carry is set, else 0 (carry with AH = 0 counts as success).
uint16_t status_ah_if_carry(const FlashRegs& r) { return r.carry ? r.ah : 0; }

}  // namespace

void flash_set_backend(const FlashBackend* backend) { g_backend = backend; }
const FlashBackend* flash_backend() { return g_backend; }

uint16_t flash_read_area(const FlashFileHeader* request, uint8_t* dest) {
    FlashRegs r = g_backend ? g_backend->read_area(g_backend->ctx, request, dest) : NO_SERVICE;
    return status_ah_if_carry(r);
}

uint16_t flash_get_area(uint8_t number, uint8_t* descriptor) {
    FlashRegs r = g_backend ? g_backend->get_area(g_backend->ctx, number, descriptor) : NO_SERVICE;
    return status_ah_if_carry(r);
}

uint16_t flash_routine_size() {
    FlashRegs r = g_backend ? g_backend->routine_size(g_backend->ctx) : NO_SERVICE;
    return r.carry ? 0 : r.bx;
}

ImageCheck flash_check_image(uint8_t* routine, uint16_t routine_size, const uint8_t* image,
                             uint8_t* scratch) {
    FlashRegs r = g_backend
                      ? g_backend->check_image(g_backend->ctx, routine, routine_size, image, scratch)
                      : NO_SERVICE;
    ImageCheck out{};
    out.status = (r.carry && r.ah == 0) ? 1 : r.ah;
    if (!r.carry) {
        out.reserve_kb = r.bx;
        out.pre_reset = r.dx == 0xFFFF;
    }
    return out;
}

SystemInfo flash_get_system() {
    FlashRegs r = g_backend ? g_backend->get_system(g_backend->ctx) : NO_SERVICE;
    SystemInfo out{};
    out.status = r.carry ? 1 : r.ah;
    out.interface_version = r.al;
    out.id_length_code = r.cl;
    out.automatic_request = r.ch;
    out.id[0] = char(r.bx & 0xFF);
    out.id[1] = char(r.bx >> 8);
    out.id[2] = char(r.dx & 0xFF);
    out.id[3] = char(r.dx >> 8);
    return out;
}

namespace {

uint8_t call(const uint8_t* routine, size_t size, const RoutineCall& c) {
    if (!g_backend || !routine) return 0xFF;
    return g_backend->call_routine(g_backend->ctx, routine, size, c);
}

}  // namespace

uint8_t routine_erase(const uint8_t* routine, size_t routine_size, uint8_t mode, uint8_t* reserved,
                      size_t reserved_size, const uint8_t* image, uint8_t* scratch) {
    return call(routine, routine_size, RoutineCall{0, mode, reserved, reserved_size, image, scratch});
}

uint8_t routine_program(const uint8_t* routine, size_t routine_size, uint8_t mode,
                        uint8_t* reserved, size_t reserved_size, const uint8_t* image,
                        uint8_t* scratch) {
    return call(routine, routine_size, RoutineCall{1, mode, reserved, reserved_size, image, scratch});
}

void routine_prepare_reset(const uint8_t* routine, size_t routine_size) {
    call(routine, routine_size, RoutineCall{2, 0, nullptr, 0, nullptr, nullptr});
}
