// The FLASH Data Files tests write (see flash_files.h).
#include "support/flash_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "support/temp_machine.h"

std::vector<uint8_t> pattern_bytes(size_t size, uint8_t seed) {
    std::vector<uint8_t> out(size);
    uint32_t x = 2463534242u + seed * 7919u;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = uint8_t(x);
    }
    return out;
}

std::vector<TestFile> chain_files(const std::string& first, uint8_t type,
                                  const std::vector<uint8_t>& data) {
    // One file per 64 KB, rounded up, and one even for empty data: 150000 bytes give (150000 +
    // 65535) / 65536 = 3 files of 65536, 65536 and 18928 bytes.
    const size_t n = data.empty() ? 1 : (data.size() + 65535) / 65536;
    auto name_of = [&](size_t k) {
        if (k == 0) return first;
        // For k from 1 to 14 the last letter of first becomes '0' + k, running '1' to '9' then ':'
        // to '>'; from 15 on, ".0F" and so on is appended. first must not be empty, since back()
        // is used.
        if (k > 14) {   // past '>': the first name, a dot and k in hexadecimal
            char hex[20];   // a dot, up to sixteen digits and the end
            std::snprintf(hex, sizeof hex, ".%02zX", k);
            return first + hex;
        }
        std::string s = first;
        s.back() = char('0' + k);
        return s;
    };
    std::vector<TestFile> files;
    for (size_t k = 0; k < n; ++k) {
        TestFile f;
        f.name = name_of(k);
        f.type = type;
        f.offset = uint32_t(k * 65536);
        size_t end = std::min(data.size(), (k + 1) * 65536);
        f.data.assign(data.begin() + long(f.offset), data.begin() + long(end));
        f.length = uint32_t(f.data.size());
        // Only the final file is marked last; every other names its successor by the same rule.
        f.last = k + 1 == n;
        if (!f.last) f.next = name_of(k + 1);
        files.push_back(f);
    }
    return files;
}

FlashFileHeader test_header(const TestFile& f) {
    FlashFileHeader h{};
    // h is zero-initialised and at most size - 1 bytes are copied, so the title always keeps an
    // ending zero.
    std::strncpy(h.title, f.title.c_str(), sizeof h.title - 1);
    h.area_type = f.type;
    le32_put(h.area_size, f.area_size);
    std::memcpy(h.area_name, f.area_name.data(), std::min<size_t>(f.area_name.size(), 24));
    h.image_type = f.type;
    le32_put(h.data_offset, f.offset);
    le32_put(h.data_length, f.length);
    // Each string field is cut to its header width (identifier 6, area name 24, reserved 16
    // bytes).
    h.last_file = f.last ? 0xFF : 0;
    std::memcpy(h.identifier, f.identifier.data(), std::min<size_t>(f.identifier.size(), 6));
    // The timestamp likewise keeps its last byte zero.
    std::memcpy(h.timestamp, f.timestamp.data(), std::min(f.timestamp.size(), sizeof h.timestamp - 1));
    std::memcpy(h.next_file_name, f.next.data(), std::min(f.next.size(), sizeof h.next_file_name));
    std::memcpy(h.bios_reserved, f.reserved.data(), std::min<size_t>(f.reserved.size(), 16));
    return h;
}

std::vector<TestFile> area_chain(const std::string& first, uint8_t type, const std::string& area_name,
                                 uint32_t area_size, const std::vector<uint8_t>& data,
                                 const std::string& title) {
    // Every file of the chain gets the same area fields, title and fixed timestamp.
    std::vector<TestFile> files = chain_files(first, type, data);
    for (TestFile& f : files) {
        f.area_name = area_name;
        f.area_size = area_size;
        f.title = title;
        f.timestamp = "01/02/03-04:05";
    }
    return files;
}

std::vector<uint8_t> test_file_bytes(const TestFile& f) {
    FlashFileHeader h = test_header(f);
    std::vector<uint8_t> bytes(sizeof h + f.data.size());
    std::memcpy(bytes.data(), &h, sizeof h);
    if (!f.data.empty()) std::memcpy(bytes.data() + sizeof h, f.data.data(), f.data.size());
    // The cut comes after header and data are joined, so keep 10 leaves only the first 10 header
    // bytes; the SIZE_MAX default keeps everything.
    if (bytes.size() > f.keep) bytes.resize(f.keep);
    return bytes;
}

void write_test_file(const std::string& folder, const TestFile& f) {
    if (f.skip) return;
    const std::filesystem::path path = std::filesystem::path(folder) / f.name;
    // Creates folders such as SUB for "SUB/X.BIO".
    std::filesystem::create_directories(path.parent_path());
    write_bytes(path.string(), test_file_bytes(f));
}

void write_test_files(const std::string& folder, const std::vector<TestFile>& files) {
    for (const TestFile& f : files) write_test_file(folder, f);
}

