// Verify: each file of a chain, from the chosen one on, is compared with the area
// bytes from its own data_offset, so any member of a chain can be verified on its
// own. The area buffer (64 KB) is allocated once and reused for every file. The
// header check of the first file walks a file-by-file chain once and holds its
// members open; each later member is compared from its held file, and its own
// header check does not walk the rest of the chain again.
//
// Two bounds keep a damaged file from harm: a header whose data_length exceeds
// the area buffer is an invalid length (the BIOS would read past the buffer), and
// a chain that names a file a second time is an invalid chain (without that
// bound a looping chain would be compared for ever). Data bytes behind
// data_length have no area bytes to match and count as a difference. A file that
// holds fewer data bytes than its data_length (cut short by a full disk, or a
// bare header) is an invalid length, never a pass: the area bytes it lacks were
// never compared.
#include "operations/verify.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "bios/area_table.h"
#include "bios/flash_services.h"
#include "datafile/dos_files.h"
#include "datafile/flash_file_format.h"
#include "datafile/folder_listing.h"
#include "datafile/open_chain.h"
#include "operations/choose_area.h"
#include "operations/datafile_reads.h"
#include "operations/op_memory.h"
#include "operations/operation_messages.h"

namespace {

constexpr size_t COMPARE_BLOCK = 16384;   // file bytes read per call

// Upper-cased full path, the key under which a chain member counts as met.
std::string visit_key(const DriveTable& drives, const std::string& path) {
    std::string full;
    DosError err = DosError::NONE;
    if (!dos_full_path(drives, path, &full, &err)) full = path;
    std::transform(full.begin(), full.end(), full.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return full;
}

enum class Compare : uint8_t { SAME, DIFFERS, SHORT };

// Reads the file's data behind the header and compares it with the first
// data_length bytes of area: DIFFERS at the first differing byte (or data past
// data_length), SHORT when the file ends before data_length bytes.
Compare compare_data(DosFile& file, const uint8_t* area, uint32_t data_length) {
    uint8_t block[COMPARE_BLOCK];
    uint64_t pos = 0;
    for (;;) {
        size_t got = dos_read(file, block, sizeof block);
        if (got == 0) return pos < data_length ? Compare::SHORT : Compare::SAME;
        size_t comparable = pos >= data_length ? 0 : size_t(std::min<uint64_t>(got, data_length - pos));
        if (comparable < got) return Compare::DIFFERS;
        if (std::memcmp(block, area + pos, comparable) != 0) return Compare::DIFFERS;
        pos += got;
    }
}

}  // namespace

OpOutcome verify_area(const OperationContext& ctx) {
    OperationPrompts& ask = *ctx.prompts;
    const AreaRecord* chosen_area = choose_area(ctx, AREA_FOR_VERIFY);
    if (!chosen_area) return OpOutcome::STOPPED;
    const AreaRecord& area = *chosen_area;

    std::string chosen = area_select_pattern(area.type);
    if (!ask.open_file(&chosen)) return OpOutcome::STOPPED;

    OpBlock buffer = op_alloc(ctx.memory, VERIFY_AREA_BUFFER_SIZE);
    if (!buffer) {
        op_report(ctx, MSG_OP_NO_MEMORY, false);
        return OpOutcome::STOPPED;
    }

    FolderListingScope listings(ctx.drives->listings);
    ask.wait_open();
    const std::string directory = dos_directory_of(chosen);
    std::set<std::string> met;
    OpenChain chain;   // a file-by-file chain, walked once by the first header check
    std::string path = chosen;
    bool differs = false;
    uint64_t compared_bytes = 0;
    for (;;) {
        if (!met.insert(visit_key(*ctx.drives, path)).second) {
            op_report(ctx, MSG_OP_CHAIN_FILE_INVALID, true);
            return OpOutcome::STOPPED;
        }
        DosFile file;
        FlashFileHeader header{};
        size_t header_bytes = 0;
        ChainMember* held = open_chain_find(&chain, path);
        if (held && held->file) {
            file = std::move(held->file);
            header = held->header;
            header_bytes = held->header_bytes;
        } else {
            DosError err = DosError::NONE;
            file = dos_open_read(*ctx.drives, path, &err);
            if (!file) {
                op_report(ctx, MSG_OP_FILE_NOT_FOUND, true);
                return OpOutcome::STOPPED;
            }
            header_bytes = dos_read(file, &header, sizeof header);
        }
        if (header_bytes != sizeof header) {
            ask.wait_close();
            return OpOutcome::STOPPED;
        }
        if (!op_check_header(ctx, header, path, area, true, false, &chain)) return OpOutcome::STOPPED;
        const uint64_t file_bytes = dos_file_size(file);
        const uint64_t held_data = file_bytes > header_bytes ? file_bytes - header_bytes : 0;
        if (header_data_length(header) > buffer.size || held_data < header_data_length(header)) {
            op_report(ctx, MSG_OP_INVALID_LENGTH, true);
            return OpOutcome::STOPPED;
        }
        if (flash_read_area(&header, buffer.get()) != 0) {
            op_report(ctx, MSG_READ_FAILED, true);
            return OpOutcome::STOPPED;
        }
        const Compare compared = compare_data(file, buffer.get(), header_data_length(header));
        dos_close(file, nullptr);
        if (compared == Compare::SHORT) {   // the file shrank since its size was taken
            op_report(ctx, MSG_OP_INVALID_LENGTH, true);
            return OpOutcome::STOPPED;
        }
        differs = compared == Compare::DIFFERS;
        compared_bytes += header_data_length(header);
        ask.wait_pump(compared_bytes, area.size);
        if (header.last_file != 0 || differs) break;
        std::string next;
        if (!header_next_name(header, &next)) {
            op_report(ctx, MSG_OP_FILE_NOT_FOUND, true);
            return OpOutcome::STOPPED;
        }
        path = directory + next;
    }
    ask.wait_close();
    if (differs) {
        op_tell(ctx, BOX_ERROR, MSG_VERIFY_FAILED);
        return OpOutcome::DIFFERS;
    }
    op_tell(ctx, BOX_MESSAGE, MSG_VERIFY_PASSED);
    return OpOutcome::DONE;
}
