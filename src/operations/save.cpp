// Save: one image buffer (header in front, up to 64 KB of area data behind it)
// is filled by the BIOS read service and written out once per chain member; the
// header is built once and moved from member to member.
//
// Failures while a file is written are reported, since the free-space test
// before the save cannot promise that the writes succeed (another writer, a
// quota, a file-size limit): a full disk shows the disk-space message, any other
// write or close error the file message. Members written before stay complete;
// the member being written is left as far as it got and the chain is broken. A
// chosen name that cannot name every member of the chain (a member name longer
// than the header's next file name holds, or a member that would meet another
// one's name, as IMG.BI1 does with its second file) is refused before anything
// is read.
#include "operations/save.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "bios/area_table.h"
#include "bios/flash_services.h"
#include "datafile/chain_names.h"
#include "datafile/dos_files.h"
#include "datafile/flash_file_format.h"
#include "datafile/folder_listing.h"
#include "operations/choose_area.h"
#include "operations/op_memory.h"
#include "operations/operation_messages.h"
#include "screens/screen_ops.h"

namespace {

SaveHooks g_hooks;

bool free_space(char drive, uint64_t* bytes) {
    if (g_hooks.free_space) return g_hooks.free_space(drive, bytes);
    DosError err = DosError::NONE;
    return dos_free_space(drive, bytes, &err);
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

// True when every member 1 .. n-1 of the chain of first_name has a name, and no
// two members share one (names are found case-insensitively).
bool chain_names_usable(const std::string& first_name, uint32_t n) {
    std::set<std::string> names{upper(first_name)};
    for (uint32_t k = 1; k < n; ++k) {
        std::string name;
        if (!chain_member_name(first_name, k, &name)) return false;
        if (!names.insert(upper(name)).second) return false;
    }
    return true;
}

// The drive letter of a chosen path; the current drive when it names none.
char drive_of(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return char(std::toupper(static_cast<unsigned char>(path[0])));
    return dos_get_current_drive();
}

}  // namespace

SaveHooks& save_hooks() { return g_hooks; }
void save_hooks_reset() { g_hooks = SaveHooks{}; }

void save_area() {
    const AreaRecord* chosen_area = choose_area(AREA_MENU_SAVE);
    if (!chosen_area) return;
    const AreaRecord& area = *chosen_area;

    std::string chosen = area_select_pattern(area.type);
    if (save_file_dialog(chosen) != SCREEN_ACCEPT) return;

    const std::string directory = dos_directory_of(chosen);
    const std::string first_name = chosen.substr(directory.size());
    const uint32_t n = chain_file_count(area.size);
    const uint64_t needed = uint64_t(area.size) + uint64_t(FLASH_HEADER_SIZE) * n;

    // Equal free space is enough. The free space is taken in 64 bits: today's
    // disks overflow the 32-bit product of clusters and bytes.
    uint64_t free_bytes = 0;
    if (!free_space(drive_of(chosen), &free_bytes) || needed > free_bytes) {
        op_report(MSG_DISK_SPACE, MODE_INTERACTIVE, false);
        return;
    }

    OpBlock buffer = op_alloc(SAVE_IMAGE_BUFFER_SIZE);
    if (!buffer) {
        op_report(MSG_OP_NO_MEMORY, MODE_INTERACTIVE, false);
        return;
    }
    FlashFileHeader* header = header_of(buffer.get());
    uint8_t* data = buffer.get() + FLASH_HEADER_SIZE;
    if (!header_build_first(header, area, first_name) || !chain_names_usable(first_name, n)) {
        op_report(MSG_OP_FILE_NOT_FOUND, MODE_INTERACTIVE, false);
        return;
    }

    if (image_info_dialog(header, int16_t(n), first_name.c_str()) != SCREEN_ACCEPT) return;

    // Every member is a new name in the same folder: one read of the folder.
    FolderListingScope listings;
    wait_open();
    DosError err = DosError::NONE;
    std::string path = chosen;
    for (uint32_t k = 0; k < n; ++k) {
        if (flash_read_area(header, data) != 0) {
            op_report(MSG_READ_FAILED, MODE_INTERACTIVE, true);
            return;
        }
        DosFile file = dos_create(path, &err);
        if (!file) {
            op_report(MSG_OP_FILE_NOT_FOUND, MODE_INTERACTIVE, true);
            return;
        }
        const size_t bytes = FLASH_HEADER_SIZE + header_data_length(*header);
        if (!dos_write(file, buffer.get(), bytes, &err) || !dos_close(file, &err)) {
            op_report(write_failure_message(err), MODE_INTERACTIVE, true);
            return;
        }
        if (k + 1 == n) break;
        std::string next;
        header_next_name(*header, &next);
        path = directory + next;
        header_set_chain_member(header, area.size, k + 1, first_name);
        wait_pump();
    }
    wait_close();
}
