#pragma once
// Reading what the flashrom program prints: the chip that probing found and the
// chip's layout, the write-protection status, whether a failed write failed in
// its verification, whether the programmer lacked the rights it needs, and
// whether a flashrom has every option the back end uses (by its --help).
#include <cstdint>
#include <string>
#include <vector>

struct LayoutEntry {
    std::string name;
    uint64_t start;
    uint64_t size;
};

struct ProbeReport {
    bool found = false;            // a chip answered
    bool several = false;          // several chip definitions match: the machine must name one
    std::string chip;              // the chip's name as flashrom spells it
    uint64_t size = 0;             // bytes; 0 when not said
    std::vector<LayoutEntry> layout;   // the regions flashrom added to its layout
};
ProbeReport parse_probe(const std::string& out);

// --wp-status. known: the programmer could tell (both lines were there).
struct WpStatus {
    bool known = false;
    uint64_t start = 0;
    uint64_t length = 0;           // 0: nothing protected
    std::string mode;              // "disabled", "hardware", ...
};
WpStatus parse_wp_status(const std::string& out);
// True when the protected range shares a byte with [from, from + size).
bool wp_overlaps(const WpStatus& wp, uint64_t from, uint64_t size);

bool output_says_verify_failed(const std::string& out);
bool output_says_no_rights(const std::string& out);

// The options of flashrom's --help that the back end uses and the text lacks;
// empty when every one is there.
std::vector<std::string> missing_flashrom_options(const std::string& help);
