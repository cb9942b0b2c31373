// load_image: a FLASH Data File (or, for a whole-image area, its whole chain) into
// the image buffer, with the header check and the length test of every file.
#include "datafile/load_image.h"

#include <cstring>

#include "datafile/chain_walk.h"
#include "datafile/check_header.h"
#include "datafile/datafile_messages.h"
#include "datafile/dos_files.h"
#include "datafile/flash_file_format.h"

namespace {

constexpr size_t RECORD = 16;
constexpr size_t READ_BLOCK = size_t(1) << 20;   // bytes asked of the host per read

// Zero-filled memory through the test seam, when there is one.
uint8_t* allocate_zeroed(LoadAllocations* seam, size_t n) {
    if (seam && seam->before_failure == 0) return nullptr;
    if (seam && seam->before_failure > 0) --seam->before_failure;
    return static_cast<uint8_t*>(std::calloc(n ? n : 1, 1));
}

// Reads the rest of the file in large blocks into dest (room bytes at most, and
// only whole records of it) and answers the bytes of whole records read: a
// partial record at the end of the file does not count.
size_t read_records(DosFile& file, uint8_t* dest, size_t room) {
    size_t limit = room / RECORD * RECORD;
    size_t got = 0;
    while (got < limit) {
        size_t want = std::min(READ_BLOCK, limit - got);
        size_t n = dos_read(file, dest + got, want);
        got += n;
        if (n < want) break;   // end of file (or a read error: what came counts)
    }
    return got / RECORD * RECORD;
}

}  // namespace

size_t image_buffer_capacity(const AreaRecord& area) {
    return area.whole_image ? size_t(area.size) + FLASH_HEADER_SIZE : IMAGE_BUFFER_FILE_CAPACITY;
}

bool image_allocate(ImageBuffer* image, const AreaRecord& area, LoadAllocations* seam) {
    image_release(image);
    size_t capacity = image_buffer_capacity(area);
    image->bytes.reset(allocate_zeroed(seam, capacity));
    if (!image->bytes) return false;
    image->capacity = capacity;
    return true;
}

void image_release(ImageBuffer* image) {
    image->bytes.reset();
    image->capacity = 0;
    image->data_bytes = 0;
}

bool load_image(const DriveTable& drives, const std::string& path, bool first_load,
                const AreaRecord& area, ImageBuffer* image, DataFileMessage* refusal,
                OpenChain* chain, LoadAllocations* seam) {
    // Every failure leaves nothing behind: the caller may tell it with an alarm
    // that never returns.
    auto fail = [&](DataFileMessage m) {
        image_release(image);
        if (chain) open_chain_clear(chain);
        *refusal = m;
        return false;
    };
    if (chain && first_load) open_chain_clear(chain);
    if (first_load) {
        if (!image_allocate(image, area, seam)) return fail(DFM_NO_MEMORY);
    } else if (!*image || image->capacity < FLASH_HEADER_SIZE) {
        return fail(DFM_NO_MEMORY);   // a reload needs the buffer of the first load
    }
    image->data_bytes = 0;

    uint8_t* buf = image->data();
    DosFile file;
    ChainMember* held = chain ? open_chain_find(chain, path) : nullptr;
    if (held && held->file) {
        file = std::move(held->file);
        *image->header() = held->header;
    } else {
        file = dos_open_read(drives, path, nullptr);
        if (!file) return fail(DFM_FILE_NOT_FOUND);
        read_header(file, image->header());
    }

    if (!check_header(drives, *image->header(), path, area, first_load, refusal, chain)) {
        image_release(image);
        return false;
    }
    size_t filled = read_records(file, buf + FLASH_HEADER_SIZE, image->capacity - FLASH_HEADER_SIZE);
    if (filled != header_data_length(*image->header())) return fail(DFM_INVALID_LENGTH);
    dos_close(file, nullptr);
    image->data_bytes = filled;
    if (!area.whole_image) return true;

    // A whole-image area takes every member's data behind the first header.
    std::unique_ptr<uint8_t[], FreeDeleter> member_buf(allocate_zeroed(seam, FLASH_HEADER_SIZE));
    if (!member_buf) return fail(DFM_NO_MEMORY);
    auto* member = header_of(member_buf.get());
    const FlashFileHeader* previous = image->header();
    if (chain) chain->first_path = path;
    if (previous->last_file != 0) {
        if (chain) chain->complete = true;
        return true;
    }

    ChainWalk walk = chain_walk_start(path, area);
    for (;;) {
        std::string next;
        if (!chain_walk_next(&walk, *previous, &next)) return fail(DFM_CHAIN_FILE_INVALID);
        DosFile part = dos_open_read(drives, next, nullptr);
        if (!part) return fail(DFM_CHAIN_FILE_MISSING);
        read_header(part, member);
        if (!header_identifier_ok(*member)) return fail(DFM_CHAIN_FILE_INVALID);
        size_t at = FLASH_HEADER_SIZE + filled;
        size_t count = read_records(part, buf + at, image->capacity - at);
        if (count != header_data_length(*member)) return fail(DFM_INVALID_LENGTH);
        if (chain) {
            ChainMember loaded;
            loaded.path = next;
            loaded.header = *member;
            loaded.file_bytes = dos_file_size(part);
            chain->members.push_back(std::move(loaded));
        }
        dos_close(part, nullptr);
        filled += count;
        image->data_bytes = filled;
        if (member->last_file != 0) {
            if (chain) chain->complete = true;
            return true;
        }
        previous = member;
    }
}
