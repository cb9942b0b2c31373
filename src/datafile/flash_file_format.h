#pragma once
// Building, writing and reading FLASH Data File headers. A file is the 128-byte
// FlashFileHeader followed by data_length data bytes. Save builds the header of
// the first file once from the area record and moves it from member to member of
// the chain with header_set_chain_member; readers take the header's strings
// through the bounded getters here, never past their fields.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "bios/area_table.h"
#include "datafile/dos_files.h"
#include "records/flash_file_header.h"

inline constexpr size_t FLASH_TITLE_MAX = 31;
inline constexpr size_t FLASH_TIMESTAMP_LENGTH = 14;   // "MM/DD/YY-hh:mm"
inline constexpr size_t FLASH_NEXT_NAME_MAX = 15;
inline constexpr uint8_t FLASH_LAST_FILE = 0xFF;

// The header of the first file of a save: area fields from the record (type at
// 0x20 and 0x58, size, available, reboot, whole image, the first 24 bytes of the
// name), identifier "FLASH" and a zero byte, then the chain fields of file 0 for
// first_name (the chosen name without directory). Title, timestamp and the BIOS
// reserved string stay zero. False when the chain needs a following name that
// cannot be made (see chain_member_name); the header is then filled but for it.
bool header_build_first(FlashFileHeader* h, const AreaRecord& area, const std::string& first_name);

// Sets the chain fields of member k of the chain of first_name for an area of
// area_size bytes: data_offset 65536 x k; not the last member: data_length 65536,
// last file 0, next file name = name of member k + 1; the last member: data_length
// = area_size - data_offset, last file FFh, next file name all zero. False when
// the next name cannot be made (the next name is then left all zero).
bool header_set_chain_member(FlashFileHeader* h, uint32_t area_size, uint32_t k,
                             const std::string& first_name);

// The title, at most 31 characters (the rest of the field is zeroed).
void header_set_title(FlashFileHeader* h, const std::string& title);

// "MM/DD/YY-hh:mm": two digits each with leading zeros, last two digits of the year.
std::string format_timestamp(const std::tm& when);
// The timestamp of the local time now.
std::string timestamp_now();
// Writes a timestamp (at most 15 characters) into the header, zeros after it.
void header_set_timestamp(FlashFileHeader* h, const std::string& stamp);

// Bounded readers of the header's character fields: the text up to the first
// zero byte or the end of the field.
std::string header_title(const FlashFileHeader& h);
std::string header_timestamp(const FlashFileHeader& h);
std::string header_area_name(const FlashFileHeader& h);
std::string header_bios_reserved(const FlashFileHeader& h);

// The following file's name, when the header carries a usable one: it must end
// with a zero byte inside its 16 bytes, be non-empty, and name a file in the same
// directory (no drive, no '\' or '/', not "." or ".."). False otherwise.
bool header_next_name(const FlashFileHeader& h, std::string* out);

// Copies the first 128 bytes of a file image into a header. False when fewer
// than 128 bytes are given.
bool header_parse(const uint8_t* bytes, size_t n, FlashFileHeader* out);

// Reads the 128-byte header at the file's position into *out. A header cut short
// is completed with zero bytes, so that no earlier contents of *out are taken for
// it (a file shorter than the identifier's end then has no identifier). Answers
// the bytes read.
size_t read_header(DosFile& file, FlashFileHeader* out);

// True when the first eight bytes of the BIOS reserved string read "OVERRIDE".
bool header_is_override(const FlashFileHeader& h);

// Writes one FLASH Data File: creates (or empties) path (on drives) and writes the 128 header
// bytes and the header's data_length bytes of data, then closes it. All data_length
// bytes are written, a partial last record too. False with *err on any failure
// (a full disk or short write is DISK_FULL); a file already created is left as far
// as it got.
bool flash_file_write(const DriveTable& drives, const std::string& path, const FlashFileHeader& h,
                      const uint8_t* data, DosError* err);
