// Discovery of the FLASH areas and the file patterns their types select.
#include "bios/area_table.h"

#include <cstring>

#include "bios/flash_services.h"

namespace {

struct TypePatterns {
    uint8_t type;
    const char* update;
    const char* select;
};

// Types missing from this table fall back to "*.*" for both patterns.
constexpr TypePatterns TYPE_PATTERNS[] = {
    {1, "*.bio", "*.bio"},
    {3, "*.usr", "*.*"},
    {4, "*.lng", "*.*"},
};

const TypePatterns* patterns_of(uint8_t type) {
    for (const auto& p : TYPE_PATTERNS)
        if (p.type == type) return &p;
    return nullptr;
}

// The record of one area descriptor.
AreaRecord record_of(const uint8_t* d) {
    // Descriptor layout: byte 0 type, bytes 1 to 4 size in little-endian order, 5 available, 6
    // reboot, 7 whole image, then 24 bytes of name, terminated here.
    AreaRecord a{};
    a.type = d[0];
    a.size = le32_get(d + 1);
    a.available = d[5];
    a.reboot = d[6];
    a.whole_image = d[7];
    std::memcpy(a.name, d + 8, AREA_NAME_MAX);
    a.name[AREA_NAME_MAX] = '\0';
    return a;
}

}  // namespace

AreaTable discover_areas() {
    AreaTable table{};
    int16_t count = 0;
    for (int n = 1; n <= FLASH_AREA_NUMBER_MAX; ++n) {
        uint8_t d[AREA_DESCRIPTOR_SIZE] = {};
        // The first number the BIOS refuses ends discovery, so areas after a gap are never asked
        // for.
        if (flash_get_area(uint8_t(n), d) != 0) break;
        // Unavailable areas are skipped, so table indexes count only the available ones.
        if (d[5] == 0) continue;
        table.areas[count++] = record_of(d);
    }
    table.count = count;
    return table;
}

ReportedAreas report_areas() {
    ReportedAreas all{};
    for (int n = 1; n <= FLASH_AREA_NUMBER_MAX; ++n) {
        uint8_t d[AREA_DESCRIPTOR_SIZE] = {};
        if (flash_get_area(uint8_t(n), d) != 0) break;
        // Kept whatever its availability, with its BIOS number beside the record.
        all.areas[all.count++] = ReportedArea{uint8_t(n), record_of(d)};
    }
    return all;
}

const char* area_update_pattern(uint8_t type) {
    const TypePatterns* p = patterns_of(type);
    return p ? p->update : "*.*";
}

const char* area_select_pattern(uint8_t type) {
    const TypePatterns* p = patterns_of(type);
    return p ? p->select : "*.*";
}
