// Save: one image buffer (header in front, up to 64 KB of area data behind it)
// is filled by the BIOS read service and written out once per chain member; the
// header is built once and moved from member to member.
//
// A save never destroys what was there. Before anything is written, every
// member's name is checked: an existing member must be a regular file this
// process may write, and no member may be one of the running machine's own
// files (its description, flash contents, event log, lock), however it is
// reached (another drive, a link). Each member is then written under a
// temporary name beside its place and flushed; only when all are on the disk
// do they replace the old files together (file_replace.h). A failure at any
// step leaves the old files as they were and no new one behind.
//
// Names that cannot start a chain are refused while the file dialog is still
// open, so that the user can type another: a directory, a name whose following
// names do not fit the header's next file name, a name whose chain would meet
// itself (IMG.BI1 would name its second file IMG.BI1 again), and the member
// checks above. The same checks run again before the writing, since the disk
// may change while the information dialog is open.
//
// Failures while a file is written are reported, since the free-space test
// before the save cannot promise that the writes succeed (another writer, a
// quota, a file-size limit): a full disk shows the disk-space message, any other
// write or close error the file message.
#include "operations/save.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "bios/area_table.h"
#include "bios/flash_services.h"
#include "bios/machine_events.h"
#include "datafile/chain_names.h"
#include "datafile/dos_files.h"
#include "datafile/dos_path.h"
#include "datafile/file_replace.h"
#include "datafile/flash_file_format.h"
#include "datafile/folder_listing.h"
#include "operations/choose_area.h"
#include "operations/op_memory.h"
#include "operations/operation_messages.h"

namespace {

bool free_space(const OperationContext& ctx, char drive, uint64_t* bytes) {
    if (ctx.free_space) return ctx.free_space(drive, bytes);
    DosError err = DosError::NONE;
    return dos_free_space(*ctx.drives, drive, bytes, &err);
}

struct WriteFailureRow {
    DosError error;
    const char* message;
};

// What a failed write or close tells the user; any error not listed here gets
// the file message.
constexpr WriteFailureRow WRITE_FAILURE_MESSAGES[] = {
    {DosError::DISK_FULL, MSG_DISK_SPACE},
};

const char* write_failure_message(DosError err) {
    for (const auto& row : WRITE_FAILURE_MESSAGES)
        if (row.error == err) return row.message;
    return MSG_OP_FILE_NOT_FOUND;
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Why a chosen name cannot start a chain of n files: a following name that
// does not fit the header, or two members that would share a name (names are
// found case-insensitively). Null when it can.
const char* chain_name_refusal(const std::string& first_name, uint32_t n) {
    std::set<std::string> names{upper(first_name)};
    for (uint32_t k = 1; k < n; ++k) {
        std::string name;
        if (!chain_member_name(first_name, k, &name)) return MSG_SAVE_NAME_TOO_LONG;
        if (!names.insert(upper(name)).second) return MSG_OP_FILE_NOT_FOUND;
    }
    return nullptr;
}

// The DOS paths of the n members of the chain that starts at chosen.
std::vector<std::string> chain_paths(const std::string& chosen, uint32_t n) {
    const std::string directory = dos_directory_of(chosen);
    const std::string first_name = chosen.substr(directory.size());
    std::vector<std::string> paths;
    if (n > 0) paths.push_back(chosen);
    for (uint32_t k = 1; k < n; ++k) {
        std::string name;
        if (chain_member_name(first_name, k, &name)) paths.push_back(directory + name);
    }
    return paths;
}

// True when a path names a folder rather than a file: it ends in a separator,
// or it is a drive's root or an existing folder.
bool names_folder(const DriveTable& drives, const std::string& path) {
    if (!path.empty() && (path.back() == '\\' || path.back() == '/')) return true;
    HostLocation loc;
    DosError err = DosError::NONE;
    return dos_resolve(drives, path, &loc, &err) && (loc.names.empty() || loc.is_directory);
}

// Where every member goes, checked: null when the chain may be written (plan
// then holds every member), else the message. *unreachable is set when a
// member's folder or drive cannot be reached at all.
const char* plan_chain(const DriveTable& drives, const std::vector<std::string>& paths,
                       FileReplacement* plan, bool* unreachable) {
    *unreachable = false;
    std::vector<HostFileId> machine_files;
    const std::string machine = machine_own_folder();
    if (!machine.empty()) machine_files = host_folder_file_ids(machine);
    for (const std::string& path : paths) {
        ReplacedFile f;
        DosError err = DosError::NONE;
        if (!replace_locate(drives, path, &f, &err)) {
            *unreachable = err != DosError::ACCESS_DENIED;
            return MSG_OP_FILE_NOT_FOUND;
        }
        if (f.existed &&
            std::find(machine_files.begin(), machine_files.end(), f.id) != machine_files.end())
            return MSG_SAVE_MACHINE_FILE;
        if (!f.usable) return MSG_OP_FILE_NOT_FOUND;
        plan->files.push_back(std::move(f));
    }
    return nullptr;
}

// Most written files held open until they are flushed: the 256 files of a
// 16 MB area make one batch, and one wait of the disk.
constexpr size_t SAVE_FLUSH_BATCH = 256;

// The area bytes one file of a chain holds.
constexpr uint64_t SAVE_FILE_DATA = 65536;

// The check of the save dialog's answer for an area of area_size bytes. A folder
// or drive that cannot be reached is let through: the save reports it as it
// always does.
const char* save_path_refusal(const DriveTable& drives, const std::string& path,
                              uint32_t area_size) {
    FolderListingScope listings(drives.listings);
    if (names_folder(drives, path)) return MSG_SAVE_NAME_IS_FOLDER;
    const uint32_t n = chain_file_count(area_size);
    if (const char* refusal = chain_name_refusal(path.substr(dos_directory_of(path).size()), n))
        return refusal;
    FileReplacement plan;
    bool unreachable = false;
    const char* refusal = plan_chain(drives, chain_paths(path, n), &plan, &unreachable);
    return unreachable ? nullptr : refusal;
}

// The drive letter of a chosen path; the current drive when it names none.
char drive_of(const DriveTable& drives, const std::string& path) {
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return char(std::toupper(static_cast<unsigned char>(path[0])));
    return dos_get_current_drive(drives);
}

}  // namespace

OpOutcome save_area(const OperationContext& ctx) {
    OperationPrompts& ask = *ctx.prompts;
    const AreaRecord* chosen_area = choose_area(ctx, AREA_FOR_SAVE);
    if (!chosen_area) return OpOutcome::STOPPED;
    const AreaRecord& area = *chosen_area;

    std::string chosen = area_select_pattern(area.type);
    const uint32_t area_size = area.size;
    const DriveTable& drives = *ctx.drives;
    const SavePathCheck check = [&drives, area_size](const std::string& path) {
        return save_path_refusal(drives, path, area_size);
    };
    if (!ask.save_file(&chosen, check)) return OpOutcome::STOPPED;

    const std::string directory = dos_directory_of(chosen);
    const std::string first_name = chosen.substr(directory.size());
    const uint32_t n = chain_file_count(area.size);
    const uint64_t needed = uint64_t(area.size) + uint64_t(FLASH_HEADER_SIZE) * n;

    // Equal free space is enough. The free space is taken in 64 bits: today's
    // disks overflow the 32-bit product of clusters and bytes.
    uint64_t free_bytes = 0;
    if (!free_space(ctx, drive_of(drives, chosen), &free_bytes) || needed > free_bytes) {
        op_report(ctx, MSG_DISK_SPACE, false);
        return OpOutcome::STOPPED;
    }

    OpBlock buffer = op_alloc(ctx.memory, SAVE_IMAGE_BUFFER_SIZE);
    if (!buffer) {
        op_report(ctx, MSG_OP_NO_MEMORY, false);
        return OpOutcome::STOPPED;
    }
    FlashFileHeader* header = header_of(buffer.get());
    uint8_t* data = buffer.get() + FLASH_HEADER_SIZE;
    const char* name_refusal = chain_name_refusal(first_name, n);
    if (name_refusal || !header_build_first(header, area, first_name)) {
        op_report(ctx, name_refusal ? name_refusal : MSG_OP_FILE_NOT_FOUND, false);
        return OpOutcome::STOPPED;
    }

    if (!ask.image_info(header, int16_t(n), first_name.c_str())) return OpOutcome::STOPPED;

    // Every member is a new name in the same folder: one read of the folder.
    FolderListingScope listings(drives.listings);
    FileReplacement plan;
    plan.rename = ctx.rename;
    plan.listings = &drives.listings;
    bool unreachable = false;
    if (const char* refusal = plan_chain(drives, chain_paths(chosen, n), &plan, &unreachable)) {
        op_report(ctx, refusal, false);
        return OpOutcome::STOPPED;
    }
    ask.wait_open();
    DosError err = DosError::NONE;
    // Written files are flushed in batches: all of a batch first written, then
    // waited for, which is far quicker than waiting for each file in turn, and
    // holds at most a batch of files open.
    std::vector<DosFile> unflushed;
    auto fail = [&](const char* message) {
        unflushed.clear();
        replace_abandon(plan);
        op_report(ctx, message, true);
        return OpOutcome::STOPPED;
    };
    auto flush = [&] {
        for (DosFile& file : unflushed)
            if (!replace_finish_temp(file, &err)) return false;
        unflushed.clear();
        return true;
    };
    for (uint32_t k = 0; k < n; ++k) {
        if (flash_read_area(header, data) != 0) return fail(MSG_READ_FAILED);
        DosFile file = replace_create_temp(plan, k, &err);
        const size_t bytes = FLASH_HEADER_SIZE + header_data_length(*header);
        if (!file || !dos_write(file, buffer.get(), bytes, &err))
            return fail(write_failure_message(err));
        replace_start_flush(file);
        unflushed.push_back(std::move(file));
        if (unflushed.size() == SAVE_FLUSH_BATCH && !flush()) return fail(write_failure_message(err));
        if (k + 1 < n) header_set_chain_member(header, area.size, k + 1, first_name);
        ask.wait_pump(std::min<uint64_t>(uint64_t(k + 1) * SAVE_FILE_DATA, area.size), area.size);
    }
    if (!flush()) return fail(write_failure_message(err));
    if (!replace_commit(plan, &err)) {
        op_report(ctx, write_failure_message(err), true);
        return OpOutcome::STOPPED;
    }
    ask.wait_close();
    return OpOutcome::DONE;
}
