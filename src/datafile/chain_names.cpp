// Chain naming: the number of files of a chain and the names of its following
// files, derived from the first file's name by the extension-digit rule.
#include "datafile/chain_names.h"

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
    // '0' + k must stay one printable character that a file name can hold.
    if (k < 1 || k > 0x7E - '0') return false;
    char digit = chain_digit(k);
    if (digit == '\\' || digit == '/' || digit == '?') return false;   // '?' is a wildcard
    std::string base, ext;
    chain_split_name(first_name.substr(dos_directory_of(first_name).size()), &base, &ext);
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
