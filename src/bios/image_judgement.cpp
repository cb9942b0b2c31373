// Which area an image is for, and the machine's own judgement of it.
#include "bios/image_judgement.h"

#include <cstring>

// Counts the areas of the type first. With zero or one match it returns that first index (or -1)
// without looking at name24, so a lone area of the type is chosen whatever name the header
// carries. Example: area types [2, 5, 2] asked for type 2 give count 2, so the name search below
// decides.
int find_area(const MachineConfig& c, uint8_t type, const char* name24) {
    int first = -1, count = 0;
    for (size_t i = 0; i < c.areas.size(); ++i) {
        if (c.areas[i].type != type) continue;
        if (first < 0) first = int(i);
        ++count;
    }
    if (count <= 1) return first;
    for (size_t i = 0; i < c.areas.size(); ++i) {
        const MachineArea& a = c.areas[i];
        if (a.type != type) continue;
        // The area's name is padded with zero bytes or cut to 24, so a 32-byte name matches on its
        // first 24 bytes only; name24 must point at 24 readable bytes.
        char padded[24] = {};
        std::memcpy(padded, a.name.data(), a.name.size() < 24 ? a.name.size() : 24);
        if (std::memcmp(padded, name24, 24) == 0) return int(i);
    }
    return -1;
}

// The checks run in order and the first failing one gives the status. data starts at the area's
// start for a whole image, else at off. Example: off 0x100, len 0x200, signature at 0x180 of 4
// bytes: the range is 0x100 to 0x300, and the compare reads data + 0x80.
uint8_t judge_image(const MachineConfig& c, const FlashFileHeader& h, const uint8_t* data, int idx) {
    if (idx < 0) return 4;
    const MachineArea& a = c.areas[size_t(idx)];
    uint64_t off = header_data_offset(h), len = header_data_length(h);
    if (header_area_size(h) != a.size || off + len > a.size) return 3;
    if (a.whole_image && off != 0) return 3;
    if (!a.signature.text.empty()) {
        uint64_t sig = a.signature.offset, sig_end = sig + a.signature.text.size();
        uint64_t have_from = a.whole_image ? 0 : off;
        uint64_t have_to = a.whole_image ? a.size : off + len;
        if (sig < have_from || sig_end > have_to) return 1;
        if (std::memcmp(data + (sig - have_from), a.signature.text.data(), a.signature.text.size()))
            return 1;
    }
    return 0;
}

