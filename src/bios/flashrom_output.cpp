// What the flashrom program's output says, read line by line. flashrom runs with
// LC_ALL=C, so the texts are its English ones.
#include "bios/flashrom_output.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Splits on '\n' and drops one trailing '\r', so output with CRLF endings matches the same
// prefixes; a last line without a newline is kept, and empty output gives no lines.
std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::stringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// rfind starting at position 0 can only match at index 0, so this is a prefix test that never
// scans the rest of s.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The text between the first pair of double quotes after from; empty when none.
std::string quoted_after(const std::string& s, size_t from) {
    size_t a = s.find('"', from);
    if (a == std::string::npos) return "";
    size_t b = s.find('"', a + 1);
    return b == std::string::npos ? "" : s.substr(a + 1, b - a - 1);
}

// "start=0x00000000 length=0x00040000 (lower 1/64)"
bool read_range(const std::string& s, uint64_t& start, uint64_t& length) {
    unsigned long long a = 0, b = 0;
    size_t at = s.find("start=");
    // The scan starts at "start=", so any text before it is skipped; %llx accepts the 0x prefix,
    // so "start=0x00000000 length=0x00040000" gives start 0 and length 262144.
    if (at == std::string::npos || std::sscanf(s.c_str() + at, "start=%llx length=%llx", &a, &b) != 2)
        return false;
    start = a;
    length = b;
    return true;
}

}  // namespace

ProbeReport parse_probe(const std::string& out) {
    ProbeReport r;
    for (const std::string& l : lines_of(out)) {
        size_t at;
        // For a line like `Found ... flash chip "ABC" (8192 kB, SPI) ...`, the chip is ABC and the
        // size is the decimal number after the last '(' before " kB": 8192 * 1024 = 8388608 bytes.
        if (starts_with(l, "Found ") && (at = l.find(" flash chip \"")) != std::string::npos) {
            r.found = true;
            r.chip = quoted_after(l, at);
            size_t kb = l.find(" kB", at);
            size_t open = l.rfind('(', kb);
            // When kb is npos, rfind searches the whole line, so open > at is what keeps a
            // parenthesis before the chip text from being read as the size.
            if (kb != std::string::npos && open != std::string::npos && open > at)
                r.size = uint64_t(std::strtoull(l.c_str() + open + 1, nullptr, 10)) * 1024;
        } else if (starts_with(l, "Multiple flash chip definitions match")) {
            r.several = true;
        } else if (starts_with(l, "Added layout entry ")) {
            unsigned long long a = 0, b = 0;
            char name[256] = {};
            // The entry's end is inclusive, so "0 - fff" gives size 0x1000; the "complete flash"
            // entry and reversed ranges are not added, and names are cut at 255 characters.
            if (std::sscanf(l.c_str(), "Added layout entry %llx - %llx named %255[^\n]", &a, &b, name) == 3 &&
                b >= a && std::string(name) != "complete flash")
                r.layout.push_back({name, a, b - a + 1});
        } else if ((at = l.find("expected size (")) != std::string::npos) {
            // 15 is the length of "expected size (", so the number read is the one right after it;
            // a later such line replaces a size taken from the Found line.
            r.size = std::strtoull(l.c_str() + at + 15, nullptr, 10);
        }
    }
    // When several definitions match, the report never counts as found, even if a Found line was
    // read.
    if (r.several) r.found = false;
    return r;
}

WpStatus parse_wp_status(const std::string& out) {
    WpStatus wp;
    bool range = false, mode = false;
    for (const std::string& l : lines_of(out)) {
        if (starts_with(l, "Protection range: ")) range = read_range(l, wp.start, wp.length);
        if (starts_with(l, "Protection mode: ")) {
            // 17 is the length of "Protection mode: "; the rest of the line is taken as the mode.
            wp.mode = l.substr(17);
            mode = !wp.mode.empty();
        }
    }
    // Each range line resets range, so a last range line that fails to parse leaves the status
    // unknown.
    wp.known = range && mode;
    return wp;
}

bool wp_overlaps(const WpStatus& wp, uint64_t from, uint64_t size) {
    // Half-open ranges: protection [0, 0x40000) and from 0x3f000 with size 0x2000 share bytes,
    // since 0 < 0x41000 and 0x3f000 < 0x40000. An unknown status, zero length or zero size never
    // overlaps.
    return wp.known && wp.length > 0 && size > 0 && wp.start < from + size && from < wp.start + wp.length;
}

bool output_says_verify_failed(const std::string& out) {
    const size_t at = out.find("Verifying flash...");
    // Only a FAILED after the verify step counts, so one printed earlier in the run is not taken
    // for a failed verification.
    return at != std::string::npos && out.find("FAILED", at) != std::string::npos;
}

bool output_says_no_rights(const std::string& out) {
    constexpr const char* SIGNS[] = {"Make sure you are root", "Permission denied",
                                     "Operation not permitted", "LIBUSB_ERROR_ACCESS",
                                     "Could not get I/O privileges"};
    for (const char* s : SIGNS)
        if (out.find(s) != std::string::npos) return true;
    return false;
}

std::vector<std::string> missing_flashrom_options(const std::string& help) {
    // The option and the text that shows it in the help; -i must take a file
    // after the region, the form that writes one region from its own file.
    struct Need {
        const char* option;
        const char* shown;
    };
    constexpr Need NEEDS[] = {
        {"--read", "--read"},         {"--write", "--write"},
        {"--erase", "--erase"},       {"--verify", "--verify"},
        {"--noverify-all", "--noverify-all"}, {"--layout", "--layout"},
        {"--include <region>[:<file>]", "<region>[:<file>]"},
        {"--fmap", "--fmap"},         {"--ifd", "--ifd"},
        {"--wp-status", "--wp-status"}, {"--chip", "--chip"},
        {"--programmer", "--programmer"},
    };
    std::vector<std::string> missing;
    for (const Need& n : NEEDS)
        if (help.find(n.shown) == std::string::npos) missing.push_back(n.option);
    return missing;
}
