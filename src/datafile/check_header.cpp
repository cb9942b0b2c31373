// check_header: the tests of a chosen file's header against its area, then the
// walk over the following files of a file-by-file chain.
#include "datafile/check_header.h"

#include "datafile/chain_walk.h"
#include "datafile/datafile_messages.h"
#include "datafile/dos_files.h"
#include "datafile/flash_file_format.h"

bool check_header(const DriveTable& drives, const FlashFileHeader& header, const std::string& path,
                  const AreaRecord& area, bool must_be_first, DataFileMessage* refusal,
                  OpenChain* chain) {
    // Every refusal goes through here, so a failed test or walk always leaves the chain empty
    // before *refusal is set and false is returned; each test below can then return its result in
    // one expression.
    auto fail = [&](DataFileMessage m) {
        if (chain) open_chain_clear(chain);
        *refusal = m;
        return false;
    };
    if (!header_identifier_ok(header)) return fail(DFM_NOT_FLASH_FILE);
    if (header.image_type != area.type) return fail(DFM_INVALID_TYPE);
    if (must_be_first && header_data_offset(header) != 0) return fail(DFM_NOT_FIRST_FILE);
    // A whole-image area's loader checks the chain itself.
    if (header.last_file != 0 || area.whole_image != 0) return true;

    // The chosen header's own tests above have already run; only the walk over the following files
    // is skipped for a path inside a complete earlier walk.
    if (chain && open_chain_walked(*chain, path)) return true;
    if (chain) {
        // An earlier, different walk is dropped first, so members of two walks are never mixed in
        // one chain.
        open_chain_clear(chain);
        chain->first_path = path;
    }
    ChainWalk walk = chain_walk_start(path, area);
    // Only the first budget members keep their file open; later members record path, header and
    // sizes, and their file is closed when it leaves scope at the end of the loop pass.
    const size_t budget = chain ? open_chain_descriptor_budget(walk.limit) : 0;
    // The walk starts from the chosen header's next file name; each pass then replaces member with
    // the header just read.
    FlashFileHeader member = header;
    for (;;) {
        std::string next;
        // The walk caps the files: an area of 200000 bytes gives chain_file_count 4 (three full
        // 65536-byte files plus a remainder), so at most three following files.
        if (!chain_walk_next(&walk, member, &next)) return fail(DFM_CHAIN_FILE_INVALID);
        DosFile file = dos_open_read(drives, next, nullptr);
        if (!file) return fail(DFM_CHAIN_FILE_MISSING);
        const size_t header_bytes = read_header(file, &member);
        if (chain) {
            ChainMember held;
            held.path = next;
            held.header = member;
            held.header_bytes = header_bytes;
            held.file_bytes = dos_file_size(file);
            if (chain->members.size() < budget) held.file = std::move(file);
            chain->members.push_back(std::move(held));
        }
        // Only the identifier of a following file is tested.
        if (!header_identifier_ok(member)) return fail(DFM_CHAIN_FILE_INVALID);
        // Only this exit marks the chain complete, which is what lets a later call skip the walk.
        if (member.last_file != 0) {
            if (chain) chain->complete = true;
            return true;
        }
    }
}
