#pragma once
// The two forms that show a FLASH Data Image's header: "Data Image Information"
// (part of a save: the title is typed, the area size may be changed, the file
// count and names are shown) and "VERIFY IMAGE" (part of an update: title,
// timestamp and BIOS reserved string of the loaded file, then Continue or
// Cancel). Each is built for one call.
//
// The header's fields are not all zero-terminated (a 16-character timestamp, a
// 16-byte BIOS reserved string shown 18 wide) and its area size is an unaligned
// little-endian number, so the forms show copies held here; only the title is
// edited in place (31 characters and its terminator fit the 32-byte field).
#include <array>
#include <cstdint>

#include "records/flash_file_header.h"
#include "toolkit/forms/form_desc.h"

// The widest file name the information dialog shows: the form's width less the
// value column.
inline constexpr int IMAGE_NAME_SHOWN_MAX = 50;

struct ImageInfoForm {
    SectionDesc section;
    std::array<ItemDesc, 5> items;   // title, area size, number of files, file name, next file name
    std::array<ButtonDesc, 2> buttons;
    uint32_t area_size;
    int16_t file_count;
    char file_name[IMAGE_NAME_SHOWN_MAX + 1];
    char next_name[sizeof(FlashFileHeader::next_file_name) + 1];
};

struct VerifyImageForm {
    SectionDesc section;
    std::array<ItemDesc, 3> items;   // title, timestamp, BIOS reserved string
    std::array<ButtonDesc, 2> buttons;
    char title[33];
    char timestamp[17];
    char reserved[19];
};

// Stamps the header with the current date and time (MM/DD/YY-HH:MM), clears its
// title and fills the form over it.
void image_info_fill(ImageInfoForm* form, FlashFileHeader* header, int16_t count,
                     const char* file_name);
// Puts the area size the user may have changed back into the header.
void image_info_take(const ImageInfoForm& form, FlashFileHeader* header);
void verify_image_fill(VerifyImageForm* form, const FlashFileHeader& header);

// Creates and shows each form; the handle, or the toolkit's refusal below 100.
int16_t image_info_open(ImageInfoForm* form);
int16_t verify_image_open(VerifyImageForm* form);
