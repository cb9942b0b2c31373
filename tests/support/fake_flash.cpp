// The in-memory flash back end of the operation tests.
#include "support/fake_flash.h"

#include <algorithm>
#include <cstring>

#include "bios/area_table.h"
#include "bios/machine_events.h"

namespace {

// The one FakeFlash that every callback below reads and writes; fake_flash_install resets it to
// defaults, so tests share no answers or records.
FakeFlash g_fake;
FlashBackend g_backend;

constexpr char FAKE_ROUTINE[] = "BIOS-ROUTINE";

// Carry clear with every register zero is the success answer; carry() is the failure form, with
// the status in AH, and every callback uses 86h.
FlashRegs ok() { return FlashRegs{false, 0, 0, 0, 0, 0, 0}; }
FlashRegs carry(uint8_t ah) { return FlashRegs{true, ah, 0, 0, 0, 0, 0}; }

// Matches the request's image_type against each area's type; when two areas share a type the first
// one wins, and nullptr means no area has it.
FakeArea* area_of(const FlashFileHeader& h) {
    for (auto& a : g_fake.areas)
        if (a.type == h.image_type) return &a;
    return nullptr;
}

// The request is recorded before any check, so reads also lists reads that failed.
FlashRegs read_area(void*, const FlashFileHeader* request, uint8_t* dest) {
    g_fake.reads.push_back(*request);
    FakeArea* a = area_of(*request);
    if (g_fake.read_fails || !a) return carry(0x86);
    uint64_t off = header_data_offset(*request), len = header_data_length(*request);
    // A read must lie wholly inside the area: for an area of 65536 bytes, offset 65536 and length
    // 1 give 65537, which answers carry.
    if (off + len > a->flash.size()) return carry(0x86);
    std::memcpy(dest, a->flash.data() + off, len);
    return ok();
}

FlashRegs get_area(void*, uint8_t number, uint8_t* d) {
    // Area numbers are 1-based, so 0 and anything past the area count answer carry.
    if (number < 1 || number > g_fake.areas.size()) return carry(0x86);
    const FakeArea& a = g_fake.areas[number - 1];
    // The descriptor is zeroed first, so a name shorter than 32 bytes ends in zeros.
    std::memset(d, 0, AREA_DESCRIPTOR_SIZE);
    d[0] = a.type;
    le32_put(d + 1, uint32_t(a.flash.size()));
    d[5] = a.available;
    d[6] = a.reboot;
    d[7] = a.whole_image;
    std::memcpy(d + 8, a.name.data(), std::min<size_t>(a.name.size(), 32));
    return ok();
}

FlashRegs routine_size(void*) {
    if (g_fake.routine_size_fails) return carry(0x86);
    FlashRegs r = ok();
    r.bx = g_fake.routine_size;
    return r;
}

FlashRegs check_image(void*, uint8_t* routine, size_t capacity, const uint8_t*, uint8_t*) {
    ++g_fake.checks;
    machine_event("check");
    // sizeof FAKE_ROUTINE counts the ending zero (13 bytes), so a capacity of 13 or more gets a
    // terminated name; a smaller one gets the name cut with no zero, which routine_name still
    // stops at by capacity.
    std::memcpy(routine, FAKE_ROUTINE, std::min(capacity, sizeof FAKE_ROUTINE));
    // Status comes from check_carry and check_ah alone, independent of the routine copy above.
    FlashRegs r{g_fake.check_carry, g_fake.check_ah, 0, 0, 0, 0, 0};
    r.bx = g_fake.reserve_kb;
    r.dx = g_fake.pre_reset ? 0xFFFF : 0;
    return r;
}

FlashRegs get_system(void*) {
    FlashRegs r = ok();
    r.al = 2;
    return r;
}

// Reads at most capacity bytes, stopping early at a zero or line feed.
std::string routine_name(const uint8_t* routine, size_t capacity) {
    std::string name;
    for (size_t i = 0; i < capacity && routine[i] != 0 && routine[i] != '\n'; ++i)
        name += char(routine[i]);
    return name;
}

uint8_t call_routine(void*, const uint8_t* routine, size_t capacity, const RoutineCall& c) {
    FakeRoutineCall rec{};
    rec.function = c.function;
    rec.mode = c.mode;
    rec.routine = routine_name(routine, capacity);
    rec.routine_capacity = capacity;
    rec.reserved_given = c.reserved != nullptr;
    rec.reserved_size = c.reserved_size;
    rec.reserved_zero = c.reserved == nullptr ||
                        std::all_of(c.reserved, c.reserved + c.reserved_size,
                                    [](uint8_t b) { return b == 0; });
    uint8_t result = 0;
    // Prepare reset (function 2) reads no image, so its record keeps zero data offset and length.
    if (c.function != 2) {
        const FlashFileHeader& h = *header_of(c.image);
        rec.data_offset = header_data_offset(h);
        rec.data_length = header_data_length(h);
        FakeArea* a = area_of(h);
        if (c.function == 0) {
            result = g_fake.erase_result;
            if (result == 0 && a) std::fill(a->flash.begin(), a->flash.end(), 0xFF);
        } else {
            // Counts the program calls already recorded, before this one is pushed: with
            // program_fails_at 1 the first program call has index 0 and answers 0, the second has
            // index 1 and answers program_result.
            int index = int(std::count_if(g_fake.routine_calls.begin(), g_fake.routine_calls.end(),
                                          [](const FakeRoutineCall& r) { return r.function == 1; }));
            if (g_fake.program_fails_at < 0 || g_fake.program_fails_at == index)
                result = g_fake.program_result;
            if (result == 0 && a) {
                const uint8_t* data = c.image + FLASH_HEADER_SIZE;
                // A whole-image area takes its full size from just past the header, whatever the
                // header's offset says; otherwise data outside the area is skipped silently while
                // the call still answers 0.
                if (a->whole_image) {
                    std::memcpy(a->flash.data(), data, a->flash.size());
                } else if (uint64_t(rec.data_offset) + rec.data_length <= a->flash.size()) {
                    std::memcpy(a->flash.data() + rec.data_offset, data, rec.data_length);
                }
            }
        }
    }
    g_fake.routine_calls.push_back(rec);
    machine_event("routine function=" + std::to_string(c.function) + " result=" +
                  std::to_string(result));
    return result;
}

}  // namespace

FakeFlash& fake_flash() { return g_fake; }

void fake_flash_install() {
    // Records and answers are reset before the back end is installed.
    g_fake = FakeFlash{};
    g_backend = FlashBackend{nullptr, read_area, get_area, routine_size, check_image, get_system,
                             call_routine};
    flash_set_backend(&g_backend);
}

void fake_flash_uninstall() { flash_set_backend(nullptr); }

void fake_flash_fill_area_table() { discover_areas(); }

std::vector<int> fake_routine_functions() {
    std::vector<int> out;
    for (const auto& c : g_fake.routine_calls) out.push_back(c.function);
    return out;
}
