// Fixture helpers of the FLASH Data File tests.
#include "datafile_fixture.h"


#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/machine_signals.h"
#include "bios/machine_events.h"
#include "datafile/check_header.h"
#include "datafile/datafile_messages.h"
#include "datafile/load_image.h"
#include "support/allocation_failure.h"

// Header fields are copied as given, and the data are the area bytes from offset on, length plus
// extra of them. For example, offset 10, length 4 and extra 1 give five bytes, area_byte(10)
// through area_byte(14), the first being 70. A negative extra writes fewer bytes than the header
// claims, and a total of zero or less writes none. A size_cut of -1 leaves the file whole.
TestFile to_test_file(const FixtureFile& file) {
    TestFile f;
    f.name = file.name;
    f.type = file.type;
    f.offset = file.offset;
    f.length = file.length;
    f.last = file.last != 0;
    f.next = file.next;
    f.identifier = file.ident;
    f.title = "Fixture";
    const int64_t n = int64_t(file.length) + file.extra;
    for (int64_t i = 0; i < n; ++i) f.data.push_back(area_byte(file.offset + uint64_t(i)));
    if (file.size_cut >= 0) f.keep = size_t(file.size_cut);
    return f;
}

FlashFileHeader make_header(const FixtureFile& file) { return test_header(to_test_file(file)); }

void write_flash_file(const std::string& folder, const FixtureFile& file) {
    write_test_file(folder, to_test_file(file));
}

// Because a{} zero-fills the record, copying at most sizeof name - 1 bytes keeps the name ending
// in a zero byte.
AreaRecord make_area(uint8_t type, uint32_t size, bool whole_image) {
    AreaRecord a{};
    a.type = type;
    a.size = size;
    a.available = 1;
    a.whole_image = whole_image ? 1 : 0;
    std::strncpy(a.name, "Test Area", sizeof a.name - 1);
    return a;
}

namespace {

// A null reason becomes "" so that the thrown value always holds a string. Throwing lets a test
// catch the alarm, which otherwise would never return.
void throwing_alarm(const char* reason) { throw AlarmSounded{reason ? reason : ""}; }
const SignalHooks g_signal_hooks{throwing_alarm, nullptr, nullptr};

// The pointer is not owned, so the caller's string must outlive the installed hooks. It is read at
// every call, so later changes to the string take effect at once.
const std::string* g_diskette = nullptr;
std::string diskette_folder(void*) { return g_diskette ? *g_diskette : std::string(); }
const MachineHooks g_machine_hooks{nullptr, nullptr, nullptr, nullptr, diskette_folder, nullptr};

}  // namespace

void install_throwing_alarm() { signals_set_hooks(&g_signal_hooks); }
void remove_throwing_alarm() { signals_set_hooks(nullptr); }

// Passing null removes the machine hooks altogether rather than installing an empty folder.
void install_diskette(const std::string* diskette_folder_text) {
    g_diskette = diskette_folder_text;
    machine_set_hooks(diskette_folder_text ? &g_machine_hooks : nullptr);
}

namespace {
// Shared by every test in the process, so tests that read it must call told_reset first.
std::vector<std::string> g_told;
}

std::vector<std::string>& told() { return g_told; }
void told_reset() { g_told.clear(); }

bool load_and_tell(const DriveTable& drives, const std::string& path, bool first_load,
                   const AreaRecord& area, ImageBuffer* image, OpenChain* chain) {
    // The refusal starts at DATAFILE_MESSAGE_COUNT, a value outside the message table. A failure
    // that sets no refusal is therefore recorded as "(none)" and never looks up a message.
    DataFileMessage refusal = DATAFILE_MESSAGE_COUNT;
    const bool ok = load_image(drives, path, first_load, area, image, &refusal, chain, load_allocations_seam());
    if (!ok) g_told.push_back(refusal < DATAFILE_MESSAGE_COUNT ? datafile_message(refusal) : "(none)");
    return ok;
}

bool check_and_tell(const DriveTable& drives, const FlashFileHeader& header,
                    const std::string& path, const AreaRecord& area, bool must_be_first) {
    // Uses the same out-of-range start as load_and_tell, so a refusal the reader leaves unset
    // shows up as "(none)".
    DataFileMessage refusal = DATAFILE_MESSAGE_COUNT;
    const bool ok = check_header(drives, header, path, area, must_be_first, &refusal);
    if (!ok) g_told.push_back(refusal < DATAFILE_MESSAGE_COUNT ? datafile_message(refusal) : "(none)");
    return ok;
}
