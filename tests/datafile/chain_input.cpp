// The decoder and runners of chain inputs (see chain_input.h).
#include "chain_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "datafile/check_header.h"
#include "datafile/drive_table.h"
#include "datafile/flash_file_format.h"
#include "datafile/load_image.h"

namespace {

// File names a decoded input may use: names of a TEST.BIO chain in upper and lower case, the same
// in a subfolder, and one that fits no chain.
constexpr const char* NAMES[] = {"TEST.BIO", "TEST.BI1", "TEST.BI2", "TEST.BI3",
                                 "test.bi1", "SUB/TEST.BIO", "SUB/TEST.BI1", "OTHER"};
constexpr size_t NAME_COUNT = sizeof NAMES / sizeof NAMES[0];
// Decoded area sizes run from 0 to 4 * 65536 + 64 and fill lengths from 0 to 65536 + 64.
constexpr uint32_t AREA_SIZE_SPAN = 4 * 65536 + 65;
constexpr uint32_t FILL_SPAN = 65536 + 65;

struct Reader {
    const uint8_t* p;
    size_t left;
    // Takes bytes little-endian and reads zero for each byte past the end, so {0x34, 0x12} gives
    // 0x1234 and a take from an empty reader gives 0.
    uint32_t take(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            uint32_t b = left ? (--left, *p++) : 0;
            v |= b << (8 * i);
        }
        return v;
    }
};

// Loops over partial writes and stops at an error or a zero write; returns true only when every
// byte went out.
bool write_all(const std::string& path, const std::vector<uint8_t>& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    return done == bytes.size();
}

// The fill bytes behind a file's raw bytes, made once: filling byte by byte
// would cost more than the run of the readers.
const std::vector<uint8_t>& fill_pattern() {
    static const std::vector<uint8_t> pattern = [] {
        std::vector<uint8_t> p(FILL_SPAN);
        for (uint32_t i = 0; i < FILL_SPAN; ++i) p[i] = uint8_t(i * 13 + (i >> 8));
        return p;
    }();
    return pattern;
}

// The lowest free descriptor number: it changes when a run leaves a file open.
int lowest_free_fd() {
    // dup returns the lowest free number, which is closed again at once; -1 comes back if
    // descriptor 0 is not open.
    int fd = dup(0);
    if (fd >= 0) close(fd);
    return fd;
}

// A refusal is one of the readers' answers; REFUSAL_UNSET when none was given.
constexpr DataFileMessage REFUSAL_UNSET = DATAFILE_MESSAGE_COUNT;

// Returns an empty string when the result is consistent, else the step's name and what was wrong:
// a load must give no refusal and a fitting image of the area's type, a failure a refusal and no
// image.
std::string check_outcome(bool ok, DataFileMessage refusal, const ImageBuffer& image,
                          const AreaRecord& area, const char* step) {
    std::string s = step;
    if (ok) {
        if (refusal != REFUSAL_UNSET) return s + ": loaded but gave a refusal";
        if (!image) return s + ": loaded without an image";
        if (image.data_bytes + FLASH_HEADER_SIZE > image.capacity) return s + ": data past capacity";
        if (!header_identifier_ok(*image.header())) return s + ": loaded a foreign header";
        if (image.header()->image_type != area.type) return s + ": loaded another type";
    } else {
        if (refusal >= DATAFILE_MESSAGE_COUNT) return s + ": failed without a refusal";
        if (image) return s + ": the image survived a failure";
    }
    return {};
}

// The readers over drive D: of drives.
ChainOutcome run_readers(const ChainInput& input, const DriveTable& drives) {
    ChainOutcome out;
    // Flag bits: 2 makes a first load, 8 runs check_header first, 16 loads again into the same
    // buffer; bit 1 set whole_image when decoding.
    const bool first_load = input.flags & 2;
    if (input.flags & 8) {
        FlashFileHeader h{};
        header_parse(input.first_bytes.data(), input.first_bytes.size(), &h);
        DataFileMessage refusal = REFUSAL_UNSET;
        out.checked = true;
        out.check_ok = check_header(drives, h, input.chosen, input.area, first_load, &refusal);
        out.check_refusal = refusal;
        // check_header must fail exactly when it gave a refusal, and that refusal must be below
        // the message count.
        if (out.check_ok != (refusal == REFUSAL_UNSET) ||
            (!out.check_ok && refusal >= DATAFILE_MESSAGE_COUNT)) {
            out.problem = "check_header: a refusal without a failure, or a failure without one";
            return out;
        }
    }
    ImageBuffer image;
    DataFileMessage refusal = REFUSAL_UNSET;
    bool ok = load_image(drives, input.chosen, first_load, input.area, &image, &refusal);
    out.problem = check_outcome(ok, refusal, image, input.area, "load_image");
    if (out.problem.empty() && ok && (input.flags & 16)) {
        refusal = REFUSAL_UNSET;
        // The reload is never a first load and reuses the buffer the first load filled.
        ok = load_image(drives, input.chosen, false, input.area, &image, &refusal);
        out.problem = check_outcome(ok, refusal, image, input.area, "reload");
    }
    out.loaded = ok;
    out.refusal = refusal;
    // The image is copied out only after a load that succeeded and left a buffer.
    if (ok && image) out.image.assign(image.bytes.get(), image.data() + image.data_bytes);
    return out;
}

}  // namespace

ChainInput chain_input_decode(const uint8_t* data, size_t size) {
    Reader in{data, size};
    ChainInput input;
    // Layout: flags, area type, a three-byte size, then up to four records, each of name index,
    // two-byte raw length, three-byte fill length and the raw bytes.
    input.flags = uint8_t(in.take(1));
    input.area.type = uint8_t(in.take(1));
    input.area.size = in.take(3) % AREA_SIZE_SPAN;
    input.area.available = 1;
    input.area.whole_image = input.flags & 1;
    for (int f = 0; f < 4 && in.left > 0; ++f) {
        const char* name = NAMES[in.take(1) % NAME_COUNT];
        // The raw length is clipped to what is left both before and after the fill length is read,
        // so a short input gives fewer raw bytes, never a read past the end.
        size_t raw = std::min<size_t>(in.take(2), in.left);
        uint32_t fill = in.take(3) % FILL_SPAN;
        std::vector<uint8_t> bytes(in.p, in.p + std::min(raw, in.left));
        in.p += bytes.size();
        in.left -= bytes.size();
        const std::vector<uint8_t>& pattern = fill_pattern();
        bytes.insert(bytes.end(), pattern.begin(), pattern.begin() + fill);
        // The first record is the chosen file, named on drive D: with backslashes, and its bytes
        // are also kept for check_header.
        if (f == 0) {
            input.chosen = std::string("D:\\") + name;
            std::replace(input.chosen.begin(), input.chosen.end(), '/', '\\');
            input.first_bytes = bytes;
        }
        input.files.emplace_back(name, std::move(bytes));
    }
    // With no record at all, no file is written and the chosen name is the default.
    if (input.chosen.empty()) input.chosen = "D:\\TEST.BIO";
    return input;
}

ChainOutcome run_chain_on_folder(const ChainInput& input, const std::string& folder) {
    // Every path names drive D: from its root: no current directory is needed.
    DriveTable drives = drives_default();
    if (!drives_map(drives, 'D', folder)) {
        ChainOutcome out;
        out.problem = "drive D: cannot be mapped to " + folder;
        return out;
    }
    std::vector<std::string> written;
    bool sub = false;
    for (const auto& [name, bytes] : input.files) {
        // SUB is made once, on the first name that has a slash.
        if (name.find('/') != std::string::npos && !sub) {
            mkdir((folder + "/SUB").c_str(), 0755);
            sub = true;
        }
        std::string path = folder + "/" + name;
        write_all(path, bytes);
        written.push_back(path);
    }
    // The mark is taken after the writes, so only descriptors the readers leave open change it.
    int fd_mark = lowest_free_fd();
    ChainOutcome out = run_readers(input, drives);
    if (out.problem.empty() && lowest_free_fd() != fd_mark) out.problem = "a file was left open";
    // The files and SUB are removed so the folder can take the next input.
    for (const std::string& path : written) unlink(path.c_str());
    if (sub) rmdir((folder + "/SUB").c_str());
    return out;
}

ChainOutcome run_chain_in_memory(ChainInput input, MemoryFolder& memory) {
    // Files of an earlier run are dropped first.
    memory.files.clear();
    for (auto& [name, bytes] : input.files) memory_folder_put(memory, name, std::move(bytes));
    DriveTable drives = drives_default();
    // The table shares the folder without owning it: the caller keeps it.
    drives_map_memory(drives, 'D', std::shared_ptr<const MemoryFolder>(&memory, [](auto*) {}));
    ChainOutcome out = run_readers(input, drives);
    // Every open file shares its bytes: a file left open holds a second owner.
    for (const auto& [name, bytes] : memory.files)
        if (out.problem.empty() && bytes.use_count() != 1) out.problem = "a file was left open";
    return out;
}

std::string run_chain_input(const uint8_t* data, size_t size, const std::string& folder) {
    // An empty string means the input ran without a problem.
    return run_chain_on_folder(chain_input_decode(data, size), folder).problem;
}
