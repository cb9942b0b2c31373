// Chain naming: the number of files of a chain and the names of its following
// files, derived from the first file's name by the extension-digit rule.
#include "datafile/chain_names.h"

#include <cstdio>

#include "datafile/dos_files.h"
#include "datafile/flash_file_format.h"

uint32_t chain_file_count(uint32_t area_size) {
    return area_size / CHAIN_FILE_DATA + (area_size % CHAIN_FILE_DATA ? 1 : 0);
}

void chain_split_name(const std::string& name, std::string* base, std::string* ext) {
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) {
        *base = name;
        ext->clear();
    } else {
        *base = name.substr(0, dot);
        *ext = name.substr(dot);
    }
}

char chain_digit(uint32_t k) { return char('0' + k); }

bool chain_member_name(const std::string& first_name, uint32_t k, std::string* out) {
    if (k < 1) return false;
    const std::string plain = first_name.substr(dos_directory_of(first_name).size());
    if (k > CHAIN_DIGIT_FILES_MAX) {
        char hex[16];
        std::snprintf(hex, sizeof hex, ".%02X", unsigned(k));
        // A dot alone counts as no extension here too: "TEST." gives TEST.0F.
        std::string stem = plain;
        if (!stem.empty() && stem.back() == '.') stem.pop_back();
        std::string name = stem + hex;
        if (name.size() > FLASH_NEXT_NAME_MAX) return false;
        *out = std::move(name);
        return true;
    }
    char digit = chain_digit(k);
    std::string base, ext;
    chain_split_name(plain, &base, &ext);
    if (ext.size() <= 1) {
        ext = ".00";            // no extension, or a dot alone
    } else if (ext.size() == 2) {
        ext += '0';             // one character: padded so that the digit comes third
    }
    // ext now has at least three characters with the dot: the fourth is the digit.
    if (ext.size() == 3)
        ext += digit;
    else
        ext[3] = digit;
    std::string name = base + ext;
    if (name.size() > FLASH_NEXT_NAME_MAX) return false;
    *out = std::move(name);
    return true;
}
