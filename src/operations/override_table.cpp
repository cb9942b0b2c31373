// Loading the override routine. Of the table's header only the identifier, the
// first eight bytes of the BIOS reserved string (a ninth character is not looked
// at: "OVERRIDEX" passes) and data_length are read.
//
// The data is read until end of file, but the bytes beyond the routine buffer
// are counted and not stored: a table with more data than it declares ends in
// the invalid-length message without writing past the buffer.
#include "operations/override_table.h"

#include <algorithm>
#include <cstring>

#include "datafile/dos_files.h"
#include "operations/operation_messages.h"
#include "records/flash_file_header.h"

namespace {

constexpr size_t RECORD = 16;
constexpr size_t READ_BLOCK = 4096;   // a multiple of RECORD

bool header_marks_override(const FlashFileHeader& h) {
    return header_identifier_ok(h) && std::memcmp(h.bios_reserved, "OVERRIDE", 8) == 0;
}

// Reads the rest of file into buf (capacity bytes, the excess dropped) and
// answers the number of bytes in whole 16-byte records.
uint64_t read_records(DosFile& file, uint8_t* buf, size_t capacity) {
    uint8_t block[READ_BLOCK];
    uint64_t total = 0;
    for (;;) {
        size_t got = dos_read(file, block, sizeof block);
        if (total < capacity) std::memcpy(buf + total, block, std::min<uint64_t>(got, capacity - total));
        total += got;
        if (got < sizeof block) break;
    }
    return total - total % RECORD;
}

}  // namespace

std::string override_table_name(const char* system_id) {
    return std::string("BIOS") + system_id + ".TBL";
}

bool load_override_table(const OperationContext& ctx, uint16_t routine_size, OpBlock* routine) {
    const std::string name = override_table_name(ctx.system_id.c_str());

    OpBlock header_buffer = op_alloc(ctx.memory, FLASH_HEADER_SIZE);
    if (!header_buffer) {
        op_report(ctx, MSG_OP_NO_MEMORY, false);
        return false;
    }
    DosError err = DosError::NONE;
    DosFile file = dos_open_read(*ctx.drives, name, &err);
    if (!file) {
        op_report(ctx, MSG_OP_FILE_NOT_FOUND, false);
        return false;
    }
    dos_read(file, header_buffer.get(), FLASH_HEADER_SIZE);
    const FlashFileHeader& header = *header_of(header_buffer.get());
    if (!header_marks_override(header)) {
        op_report(ctx, MSG_OP_NOT_FIRST_FILE, false);
        return false;
    }

    const uint32_t length = header_data_length(header);
    if (length > routine_size) {
        const uint64_t wanted = uint64_t(length) + OVERRIDE_BUFFER_SLACK;
        if (wanted > ROUTINE_BUFFER_MAX || !op_realloc(ctx.memory, *routine, size_t(wanted))) {
            op_report(ctx, MSG_OP_NO_MEMORY, false);
            return false;
        }
    }

    if (read_records(file, routine->get(), routine->size) != length) {
        op_report(ctx, MSG_OP_INVALID_LENGTH, false);
        return false;
    }
    dos_close(file, nullptr);
    return true;
}
