#pragma once
// FlashFileHeader: the 128-byte record at the start of every FLASH Data File.
// It is also the request record of the BIOS read service. All multi-byte numbers
// are little-endian and unsigned; the record is made of byte fields only, so it has
// no padding and can be laid over any byte buffer (alignment 1).
#include <cstddef>
#include <cstdint>
#include <cstring>

struct FlashFileHeader {
    char title[32];            // 0x00 zero-terminated, at most 31 characters
    uint8_t area_type;         // 0x20
    uint8_t area_size[4];      // 0x21 size of the whole area
    uint8_t available;         // 0x25
    uint8_t reboot;            // 0x26
    uint8_t whole_image;       // 0x27
    char area_name[24];        // 0x28 not terminated when 24 characters long
    char timestamp[16];        // 0x40 "MM/DD/YY-hh:mm", then zeros
    uint8_t data_offset[4];    // 0x50 offset of this file's data within the area
    uint8_t data_length[4];    // 0x54 data bytes behind the header
    uint8_t image_type;        // 0x58 must equal the chosen area's type
    uint8_t last_file;         // 0x59 non-zero ends a chain
    char identifier[6];        // 0x5A "FLASH" and a zero byte
    char next_file_name[16];   // 0x60 name of the following file, no directory
    char bios_reserved[16];    // 0x70 zero; "OVERRIDE" in an override table
};
static_assert(sizeof(FlashFileHeader) == 128, "FlashFileHeader must be 128 bytes");
static_assert(offsetof(FlashFileHeader, data_offset) == 0x50);
static_assert(offsetof(FlashFileHeader, image_type) == 0x58);
static_assert(offsetof(FlashFileHeader, next_file_name) == 0x60);

inline constexpr size_t FLASH_HEADER_SIZE = 128;
inline constexpr uint32_t FLASH_FILE_DATA_MAX = 65536;  // data bytes of one chain member

inline uint32_t le32_get(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void le32_put(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint32_t header_area_size(const FlashFileHeader& h) { return le32_get(h.area_size); }
inline uint32_t header_data_offset(const FlashFileHeader& h) { return le32_get(h.data_offset); }
inline uint32_t header_data_length(const FlashFileHeader& h) { return le32_get(h.data_length); }

// The header at the start of an image buffer (header followed by area data).
inline const FlashFileHeader* header_of(const uint8_t* image) {
    return reinterpret_cast<const FlashFileHeader*>(image);
}
inline FlashFileHeader* header_of(uint8_t* image) { return reinterpret_cast<FlashFileHeader*>(image); }

// The first five identifier bytes decide; the sixth is not looked at.
inline bool header_identifier_ok(const FlashFileHeader& h) {
    return std::memcmp(h.identifier, "FLASH", 5) == 0;
}
