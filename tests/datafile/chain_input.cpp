// The decoder and runner of chain inputs (see chain_input.h).
#include "chain_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "datafile/check_header.h"
#include "datafile/drive_table.h"
#include "datafile/flash_file_format.h"
#include "datafile/load_image.h"

namespace {

constexpr const char* NAMES[] = {"TEST.BIO", "TEST.BI1", "TEST.BI2", "TEST.BI3",
                                 "test.bi1", "SUB/TEST.BIO", "SUB/TEST.BI1", "OTHER"};
constexpr size_t NAME_COUNT = sizeof NAMES / sizeof NAMES[0];
constexpr uint32_t AREA_SIZE_SPAN = 4 * 65536 + 65;
constexpr uint32_t FILL_SPAN = 65536 + 65;

struct Reader {
    const uint8_t* p;
    size_t left;
    uint32_t take(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            uint32_t b = left ? (--left, *p++) : 0;
            v |= b << (8 * i);
        }
        return v;
    }
};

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

// The lowest free descriptor number: it changes when a run leaves a file open.
int lowest_free_fd() {
    int fd = dup(0);
    if (fd >= 0) close(fd);
    return fd;
}

// A refusal is one of the readers' answers; REFUSAL_UNSET when none was given.
constexpr DataFileMessage REFUSAL_UNSET = DATAFILE_MESSAGE_COUNT;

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

}  // namespace

std::string run_chain_input(const uint8_t* data, size_t size, const std::string& folder) {
    Reader in{data, size};
    uint8_t flags = uint8_t(in.take(1));
    AreaRecord area{};
    area.type = uint8_t(in.take(1));
    area.size = in.take(3) % AREA_SIZE_SPAN;
    area.available = 1;
    area.whole_image = flags & 1;

    // Every path below names drive D: from its root: no current directory is needed.
    DriveTable drives = drives_default();
    if (!drives_map(drives, 'D', folder)) return "drive D: cannot be mapped to " + folder;
    mkdir((folder + "/SUB").c_str(), 0755);
    std::vector<std::string> written;
    std::string chosen;
    std::vector<uint8_t> first_bytes;
    for (int f = 0; f < 4 && in.left > 0; ++f) {
        const char* name = NAMES[in.take(1) % NAME_COUNT];
        size_t raw = std::min<size_t>(in.take(2), in.left);
        uint32_t fill = in.take(3) % FILL_SPAN;
        std::vector<uint8_t> bytes(in.p, in.p + std::min(raw, in.left));
        in.p += bytes.size();
        in.left -= bytes.size();
        for (uint32_t i = 0; i < fill; ++i) bytes.push_back(uint8_t(i * 13 + (i >> 8)));
        std::string path = folder + "/" + name;
        write_all(path, bytes);
        written.push_back(path);
        if (f == 0) {
            chosen = std::string("D:\\") + name;
            std::replace(chosen.begin(), chosen.end(), '/', '\\');
            first_bytes = bytes;
        }
    }
    if (chosen.empty()) chosen = "D:\\TEST.BIO";

    const bool first_load = flags & 2;
    std::string problem;
    int fd_mark = lowest_free_fd();

    if (flags & 8) {
        FlashFileHeader h{};
        header_parse(first_bytes.data(), first_bytes.size(), &h);
        DataFileMessage refusal = REFUSAL_UNSET;
        bool ok = check_header(drives, h, chosen, area, first_load, &refusal);
        if (ok != (refusal == REFUSAL_UNSET) || (!ok && refusal >= DATAFILE_MESSAGE_COUNT))
            problem = "check_header: a refusal without a failure, or a failure without one";
    }
    if (problem.empty()) {
        ImageBuffer image;
        DataFileMessage refusal = REFUSAL_UNSET;
        bool ok = load_image(drives, chosen, first_load, area, &image, &refusal);
        problem = check_outcome(ok, refusal, image, area, "load_image");
        if (problem.empty() && ok && (flags & 16)) {
            refusal = REFUSAL_UNSET;
            ok = load_image(drives, chosen, false, area, &image, &refusal);
            problem = check_outcome(ok, refusal, image, area, "reload");
        }
    }
    if (problem.empty() && lowest_free_fd() != fd_mark) problem = "a file was left open";

    for (const std::string& path : written) unlink(path.c_str());
    return problem;
}
