// The coverage test of an update's image, made before the erase.
#include "operations/image_coverage.h"

#include "datafile/load_image.h"

namespace {

constexpr uint64_t RECORD = 16;

// The data count a reload of a file of file_bytes bytes will find: whole
// records behind the header, as far as the image buffer holds them.
uint64_t reload_count(uint64_t file_bytes) {
    constexpr uint64_t ROOM = (IMAGE_BUFFER_FILE_CAPACITY - FLASH_HEADER_SIZE) / RECORD * RECORD;
    if (file_bytes <= FLASH_HEADER_SIZE) return 0;
    uint64_t whole = (file_bytes - FLASH_HEADER_SIZE) / RECORD * RECORD;
    return whole < ROOM ? whole : ROOM;
}

}  // namespace

bool image_covers_area(const FlashFileHeader& first, const OpenChain& chain, const AreaRecord& area,
                       DataFileMessage* message) {
    const bool series = !area.whole_image && !chain.members.empty();
    const DataFileMessage gap = series ? DFM_CHAIN_FILE_INVALID : DFM_INVALID_LENGTH;
    auto refuse = [&](DataFileMessage m) {
        *message = m;
        return false;
    };
    if (header_data_offset(first) != 0) return refuse(gap);
    uint64_t end = header_data_length(first);
    for (const ChainMember& m : chain.members) {
        if (!area.whole_image) {
            if (m.header.image_type != area.type) return refuse(DFM_INVALID_TYPE);
            if (reload_count(m.file_bytes) != header_data_length(m.header))
                return refuse(DFM_INVALID_LENGTH);
        }
        if (header_data_offset(m.header) != end) return refuse(gap);
        end += header_data_length(m.header);
    }
    if (end != area.size) return refuse(gap);
    return true;
}
