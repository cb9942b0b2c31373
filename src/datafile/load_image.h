#pragma once
// Loading a FLASH Data File, or a whole chain, into the image buffer the BIOS
// flash services take: the file's 128-byte header followed by its data (for a
// whole-image area, the data of every chain member in chain order, without their
// headers). Data counts in whole 16-byte records only: a partial record at the end
// of a file is not counted, so a data_length that is not a multiple of 16 never
// matches. The bytes are read in large blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "bios/area_table.h"
#include "datafile/datafile_messages.h"
#include "datafile/drive_table.h"
#include "datafile/open_chain.h"
#include "records/flash_file_header.h"

// Capacity of the image buffer: area size + 128 for a whole-image area, else
// 128 + 65,536 + 128.
inline constexpr size_t IMAGE_BUFFER_FILE_CAPACITY = 65792;
size_t image_buffer_capacity(const AreaRecord& area);

// The owner of one image buffer: a zero-filled block of capacity bytes, released
// when the owner goes out of scope or by image_release. data_bytes is what the
// last load put behind the header.
struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
struct ImageBuffer {
    std::unique_ptr<uint8_t[], FreeDeleter> bytes;
    size_t capacity = 0;
    size_t data_bytes = 0;

    explicit operator bool() const { return bytes != nullptr; }
    uint8_t* data() { return bytes.get(); }
    const uint8_t* data() const { return bytes.get(); }
    FlashFileHeader* header() { return header_of(bytes.get()); }
    const FlashFileHeader* header() const { return header_of(bytes.get()); }
};

// The test seam in front of the loader's allocations: the next before_failure
// allocations succeed and every later one fails; -1 lets every one through.
// Without a seam every allocation goes to the heap.
struct LoadAllocations {
    int before_failure = -1;
};

// Allocates a zero-filled buffer of the area's capacity into *image (releasing
// what it held). False when the memory cannot be had; nothing is shown.
bool image_allocate(ImageBuffer* image, const AreaRecord& area, LoadAllocations* seam = nullptr);
void image_release(ImageBuffer* image);

// Reads path (found through drives) into the image buffer and validates it, in
// this order: on a first load allocate the buffer (no memory message), open the
// file (file-not-found message), read the header, check_header with
// must_be_first = first_load, read the data and compare its whole-record count
// with data_length (invalid-length message); for a whole-image area the following files of the chain are read
// behind the data (chain-file-missing, chain-file-invalid, invalid-length).
// A reload (first_load false) reads into the buffer *image already holds.
//
// True with the image in *image. On failure *refusal says why (nothing is shown:
// the caller tells it), *image is released (a reload's buffer too) and every
// file opened here is closed.
//
// With a chain (one per operation): a first load starts it afresh and the header
// check records the members of a file-by-file chain there (see check_header); a
// whole-image load records the header of every following file it reads. A reload
// of a member the chain holds takes that member's file and header instead of
// opening the path again, and does not walk the rest of the chain again.
// A seam, when given, may refuse the loader's allocations.
bool load_image(const DriveTable& drives, const std::string& path, bool first_load,
                const AreaRecord& area, ImageBuffer* image, DataFileMessage* refusal,
                OpenChain* chain = nullptr, LoadAllocations* seam = nullptr);
