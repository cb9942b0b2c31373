#pragma once
// The table of FLASH areas that the BIOS reports, made once at start by the
// program, which hands it to the operations. Every operation addresses an area
// by its index in this table.
#include <cstdint>

inline constexpr int AREA_TABLE_MAX = 19;
inline constexpr int AREA_NAME_MAX = 24;

struct AreaRecord {
    uint8_t type;
    uint32_t size;
    uint8_t available;
    uint8_t reboot;
    uint8_t whole_image;
    char name[AREA_NAME_MAX + 1];   // at most 24 characters, zero-terminated
};

struct AreaTable {
    AreaRecord areas[AREA_TABLE_MAX];
    int16_t count;
};

// Asks the BIOS for areas 1..19, stops at the first failing number, skips the
// unavailable ones. Index 0 of an empty table is an all-zero record.
AreaTable discover_areas();

// Every area the BIOS reports, available or not, with its BIOS area number
// (1..19), in the order of the numbers; the available ones, in this order, are
// the entries of discover_areas' table. For listings of the machine's areas.
struct ReportedArea {
    uint8_t number;
    AreaRecord record;
};
struct ReportedAreas {
    ReportedArea areas[AREA_TABLE_MAX];
    int16_t count;
};
ReportedAreas report_areas();

// Default file pattern of an area type: for an update ("*.bio", "*.usr", "*.lng",
// "*.*"), or for verify and save ("*.bio" for type 1, else "*.*").
const char* area_update_pattern(uint8_t type);
const char* area_select_pattern(uint8_t type);
