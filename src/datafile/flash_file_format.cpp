// Building, reading and writing FLASH Data File headers.
#include "datafile/flash_file_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datafile/chain_names.h"

namespace {

// Reads a fixed-size character field: the text stops at the first zero byte, or takes all size
// bytes when the field has none, so a full field is never read past its end.
std::string field_text(const char* field, size_t size) {
    const char* end = static_cast<const char*>(std::memchr(field, 0, size));
    return std::string(field, end ? size_t(end - field) : size);
}

// The whole field is zeroed first, then at most the smallest of the text's length, max and size is
// copied; when max is below size, the bytes after the text stay zero and end it.
void field_set(char* field, size_t size, const std::string& text, size_t max) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min({text.size(), max, size}));
}

}  // namespace

bool header_build_first(FlashFileHeader* h, const AreaRecord& area, const std::string& first_name) {
    // Zeroing the whole header first is what leaves the title, timestamp and BIOS reserved string
    // empty and puts the zero byte after the identifier.
    std::memset(h, 0, sizeof *h);
    h->area_type = area.type;
    h->image_type = area.type;
    le32_put(h->area_size, area.size);
    h->available = area.available;
    h->reboot = area.reboot;
    h->whole_image = area.whole_image;
    // The area name field holds 24 bytes and no terminator when the name fills it.
    std::memcpy(h->area_name, area.name, std::min(sizeof h->area_name, std::strlen(area.name)));
    std::memcpy(h->identifier, "FLASH", 5);
    return header_set_chain_member(h, area.size, 0, first_name);
}

bool header_set_chain_member(FlashFileHeader* h, uint32_t area_size, uint32_t k,
                             const std::string& first_name) {
    // For example, member 2 starts at 131072 when CHAIN_FILE_DATA is 65536.
    uint32_t offset = k * CHAIN_FILE_DATA;
    le32_put(h->data_offset, offset);
    // Cleared before either branch because the same header moves from member to member: the last
    // member, or a failed name, must not keep the previous member's next name.
    std::memset(h->next_file_name, 0, sizeof h->next_file_name);
    // A member is not the last while the chain has more members than k + 1.
    if (chain_file_count(area_size) > k + 1) {
        le32_put(h->data_length, CHAIN_FILE_DATA);
        h->last_file = 0;
        std::string next;
        if (!chain_member_name(first_name, k + 1, &next)) return false;
        // No terminator is copied; the bytes after the name are the zeros written above.
        std::memcpy(h->next_file_name, next.data(), next.size());
    } else {
        // The guard keeps an offset at or past area_size from wrapping the unsigned subtraction,
        // giving 0 instead. If member 3 is the last of a 200000-byte area, its offset is 196608
        // and its data_length is 3392.
        le32_put(h->data_length, area_size > offset ? area_size - offset : 0);
        h->last_file = FLASH_LAST_FILE;
    }
    return true;
}

void header_set_title(FlashFileHeader* h, const std::string& title) {
    field_set(h->title, sizeof h->title, title, FLASH_TITLE_MAX);
}

std::string format_timestamp(const std::tm& when) {
    char text[32];
    // Each value is taken modulo 100 so that it fills exactly two digits; tm_mon counts from 0, so
    // a tm_mon of 2 prints as "03".
    std::snprintf(text, sizeof text, "%02d/%02d/%02d-%02d:%02d", (when.tm_mon + 1) % 100,
                  when.tm_mday % 100, (when.tm_year + 1900) % 100, when.tm_hour % 100,
                  when.tm_min % 100);
    return text;
}

std::string timestamp_now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills this caller's own tm rather than a shared static one.
    localtime_r(&now, &local);
    return format_timestamp(local);
}

void header_set_timestamp(FlashFileHeader* h, const std::string& stamp) {
    // The limit is one below the field size, so the field's last byte always stays zero.
    field_set(h->timestamp, sizeof h->timestamp, stamp, sizeof h->timestamp - 1);
}

std::string header_title(const FlashFileHeader& h) { return field_text(h.title, sizeof h.title); }
std::string header_timestamp(const FlashFileHeader& h) {
    return field_text(h.timestamp, sizeof h.timestamp);
}
std::string header_area_name(const FlashFileHeader& h) {
    return field_text(h.area_name, sizeof h.area_name);
}
std::string header_bios_reserved(const FlashFileHeader& h) {
    return field_text(h.bios_reserved, sizeof h.bios_reserved);
}

bool header_next_name(const FlashFileHeader& h, std::string* out) {
    // The name must end inside its 16 bytes: a full field has no end we could trust.
    if (!std::memchr(h.next_file_name, 0, sizeof h.next_file_name)) return false;
    std::string name = field_text(h.next_file_name, sizeof h.next_file_name);
    // Only a plain name in the first file's directory: no separator, no drive, and
    // not "." or ".." (with no separator allowed, those are the only ways up).
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("\\/") != std::string::npos) return false;
    // A ':' as the second character marks a drive prefix such as "C:".
    if (name.size() >= 2 && name[1] == ':') return false;
    *out = std::move(name);
    return true;
}

bool header_parse(const uint8_t* bytes, size_t n, FlashFileHeader* out) {
    if (n < FLASH_HEADER_SIZE) return false;
    // Only the first FLASH_HEADER_SIZE bytes are copied; the rest are ignored, and no field is
    // checked here.
    std::memcpy(out, bytes, FLASH_HEADER_SIZE);
    return true;
}

size_t read_header(DosFile& file, FlashFileHeader* out) {
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    size_t got = dos_read(file, bytes, FLASH_HEADER_SIZE);
    // Only the bytes the read did not reach are zeroed; for a 40-byte file, bytes 40 to 127.
    std::memset(bytes + got, 0, FLASH_HEADER_SIZE - got);
    return got;
}

bool header_is_override(const FlashFileHeader& h) {
    // Exactly eight bytes are compared, so whatever follows "OVERRIDE" in the field does not
    // matter.
    return std::memcmp(h.bios_reserved, "OVERRIDE", 8) == 0;
}

bool flash_file_write(const DriveTable& drives, const std::string& path, const FlashFileHeader& h,
                      const uint8_t* data, DosError* err) {
    DosFile file = dos_create(drives, path, err);
    if (!file) return false;
    if (!dos_write(file, &h, FLASH_HEADER_SIZE, err)) return false;
    // The length comes from the header, so data must hold at least data_length bytes.
    if (!dos_write(file, data, header_data_length(h), err)) return false;
    // The close's own result is the answer, so a failure while closing still reports false.
    return dos_close(file, err);
}
