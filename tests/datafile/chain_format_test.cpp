// Chain naming, header building and parsing, the timestamp, and a save-shaped
// write of whole chains read back by load_image.
#include <cstring>
#include <filesystem>
#include <regex>

#include "datafile/chain_names.h"
#include "datafile/drive_table.h"
#include "datafile/flash_file_format.h"
#include "datafile/load_image.h"
#include "datafile_fixture.h"

namespace {

// One member holds up to 65536 bytes, so the count is the size divided by 65536 rounded up: 65537
// needs 2, 0xFFFFFFFF needs 65536, and 0 needs none.
TEST(ChainNames, FileCount) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0},      {1, 1},      {16, 1},          {65535, 1},         {65536, 1},
        {65537, 2},  {65552, 2},  {131072, 2},      {131073, 3},        {0xFFFFFFFFu, 65536},
    };
    for (auto [size, files] : cases) EXPECT_EQ(chain_file_count(size), files) << size;
}

TEST(ChainNames, MemberNames) {
    struct Case {
        const char* first;
        uint32_t k;
        const char* expect;   // null: no name can be made
    };
    // The cases show the rule: any drive or directory is dropped, the extension is padded with '0'
    // to three characters and its third becomes the digit for k, as X.Y with k 2 gives X.Y02; from
    // k 15 on the name instead gets a dot and k in hex of at least two digits, an empty extension
    // being replaced, as X. gives X.0F; k 0 and results over 15 characters are refused.
    const Case cases[] = {
        {"TEST.BIO", 1, "TEST.BI1"},   {"TEST.BIO", 2, "TEST.BI2"},
        {"TEST", 1, "TEST.001"},       {"TEST", 2, "TEST.002"},
        {"IMG.BIO", 1, "IMG.BI1"},     {"img.bio", 9, "img.bi9"},
        {"IMG.AB", 1, "IMG.AB1"},      {"IMG.AB", 3, "IMG.AB3"},
        {"TEST.BIO", 10, "TEST.BI:"},  {"TEST.BIO", 11, "TEST.BI;"},   // code order after '9'
        {"TEST", 10, "TEST.00:"},      {"TEST.BIO", 14, "TEST.BI>"},
        // Past '>' the digit rule would give '?', clashing letters, '\' and non-ASCII.
        {"TEST.BIO", 15, "TEST.BIO.0F"},  {"TEST.BIO", 44, "TEST.BIO.2C"},
        {"TEST.BIO", 255, "TEST.BIO.FF"}, {"TEST", 256, "TEST.100"},  {"X.", 15, "X.0F"},
        {"c:\\fw\\a.bio", 17, "a.bio.11"},
        {"ABCDEFGH.BIO", 255, "ABCDEFGH.BIO.FF"},   // 15 characters fit
        {"ABCDEFGH.BIO", 256, nullptr},             // 16 do not
        {"TEST.BIO", 0, nullptr},
        {"X.", 1, "X.001"},            {"X.Y", 1, "X.Y01"},   {"X.Y", 2, "X.Y02"},
        {"A.LONGX", 1, "A.LO1GX"},     {"MY.FW.BIO", 1, "MY.FW.BI1"},
        {"C:\\FW\\TEST.BIO", 1, "TEST.BI1"},   {"A:IMG.BIO", 1, "IMG.BI1"},
        {"ABCDEFGHIJK.BIO", 1, "ABCDEFGHIJK.BI1"},   // 15 characters fit
        {"ABCDEFGHIJKL.BIO", 1, nullptr},            // 16 do not
    };
    for (const Case& c : cases) {
        // The output is preset so that a refusal which still writes into it is caught.
        std::string out = "untouched";
        bool ok = chain_member_name(c.first, c.k, &out);
        SCOPED_TRACE(std::string(c.first) + " k=" + std::to_string(c.k));
        EXPECT_EQ(ok, c.expect != nullptr);
        EXPECT_EQ(out, c.expect ? c.expect : "untouched");
    }
}

// The chain fields of every member of a save, as the header is moved along.
TEST(FlashFileFormat, ChainMembers) {
    struct Member {
        uint32_t offset, length;
        uint8_t last;
        const char* next;
    };
    struct Case {
        uint32_t size;
        const char* name;
        std::vector<Member> members;
    };
    // Each member but the last carries 65536 bytes and the last gets the rest, so 150000 gives
    // 65536, 65536 and 150000 - 131072 = 18928.
    const Case cases[] = {
        {16, "T.BIO", {{0, 16, 0xFF, ""}}},
        {65536, "TEST.BIO", {{0, 65536, 0xFF, ""}}},
        {65552, "TEST.BIO", {{0, 65536, 0, "TEST.BI1"}, {65536, 16, 0xFF, ""}}},
        {131072, "IMG.BIO", {{0, 65536, 0, "IMG.BI1"}, {65536, 65536, 0xFF, ""}}},
        {196608, "TEST.BIO",
         {{0, 65536, 0, "TEST.BI1"}, {65536, 65536, 0, "TEST.BI2"}, {131072, 65536, 0xFF, ""}}},
        {150000, "TEST",
         {{0, 65536, 0, "TEST.001"}, {65536, 65536, 0, "TEST.002"}, {131072, 18928, 0xFF, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        AreaRecord area = make_area(4, c.size, false);
        FlashFileHeader h;
        // Filling with 0xAA makes any field the builder leaves unset show up, for instance as a
        // non-empty title or reserved field.
        std::memset(&h, 0xAA, sizeof h);
        ASSERT_TRUE(header_build_first(&h, area, c.name));
        ASSERT_EQ(chain_file_count(c.size), c.members.size());
        for (uint32_t k = 0; k < c.members.size(); ++k) {
            if (k > 0) {
                // The one header is moved on in place to member k, so fields left from earlier
                // members must be overwritten or kept as the table expects.
                ASSERT_TRUE(header_set_chain_member(&h, c.size, k, c.name));
            }
            const Member& m = c.members[k];
            EXPECT_EQ(header_data_offset(h), m.offset) << k;
            EXPECT_EQ(header_data_length(h), m.length) << k;
            EXPECT_EQ(h.last_file, m.last) << k;
            char next[16] = {};
            // The expected name is zero-padded to 16 bytes and all 16 are compared, so leftover
            // characters from an earlier member fail.
            std::memcpy(next, m.next, std::strlen(m.next));
            EXPECT_EQ(std::memcmp(h.next_file_name, next, 16), 0) << k;
        }
        // Fields that are the same in every member.
        EXPECT_EQ(h.area_type, 4);
        EXPECT_EQ(h.image_type, 4);
        EXPECT_EQ(header_area_size(h), c.size);
        EXPECT_EQ(std::memcmp(h.identifier, "FLASH\0", 6), 0);
        EXPECT_EQ(header_title(h), "");
        EXPECT_EQ(header_bios_reserved(h), "");
    }
}

TEST(FlashFileFormat, AreaFieldsAndStrings) {
    AreaRecord area = make_area(3, 65536, true);
    area.reboot = 1;
    std::strcpy(area.name, "ABCDEFGHIJKLMNOPQRSTUVWX");   // 24 characters: no terminator
    FlashFileHeader h;
    ASSERT_TRUE(header_build_first(&h, area, "USER.USR"));
    EXPECT_EQ(h.available, 1);
    EXPECT_EQ(h.reboot, 1);
    EXPECT_EQ(h.whole_image, 1);
    EXPECT_EQ(std::memcmp(h.area_name, "ABCDEFGHIJKLMNOPQRSTUVWX", 24), 0);
    // The name reader must stop at the end of the 24-byte field when no terminator is there.
    EXPECT_EQ(header_area_name(h), "ABCDEFGHIJKLMNOPQRSTUVWX");

    header_set_title(&h, std::string(40, 'T'));
    // A 40-character title is cut to 31 characters with byte 31 left zero.
    EXPECT_EQ(header_title(h), std::string(31, 'T'));
    EXPECT_EQ(h.title[31], 0);
    header_set_timestamp(&h, "12/31/99-23:59");
    EXPECT_EQ(header_timestamp(h), "12/31/99-23:59");
    // The 14-character stamp must be followed by a zero byte.
    EXPECT_EQ(h.timestamp[14], 0);
    std::memcpy(h.bios_reserved, "OVERRIDEOVERRIDE", 16);   // full field, no terminator
    EXPECT_EQ(header_bios_reserved(h), "OVERRIDEOVERRIDE");
    EXPECT_TRUE(header_is_override(h));
    // A single lower-case letter is enough to lose the override, so the match is exact.
    h.bios_reserved[7] = 'd';
    EXPECT_FALSE(header_is_override(h));

    uint8_t raw[200] = {};
    std::memcpy(raw, &h, sizeof h);
    FlashFileHeader parsed;
    // A buffer of 127 bytes is too short to parse; the copy parsed from the 200-byte buffer must
    // match the built header byte for byte.
    EXPECT_FALSE(header_parse(raw, 127, &parsed));
    ASSERT_TRUE(header_parse(raw, sizeof raw, &parsed));
    EXPECT_EQ(std::memcmp(&parsed, &h, sizeof h), 0);
}

TEST(FlashFileFormat, Timestamp) {
    struct Case {
        int year, month, day, hour, minute;
        const char* expect;
    };
    // Dates come out as month/day/two-digit year-hour:minute, so 1999 and 2003 give 99 and 03.
    const Case cases[] = {
        {2003, 1, 2, 4, 5, "01/02/03-04:05"},
        {1999, 12, 31, 23, 59, "12/31/99-23:59"},
        {2000, 7, 4, 0, 0, "07/04/00-00:00"},
        {2024, 10, 15, 13, 7, "10/15/24-13:07"},
    };
    for (const Case& c : cases) {
        std::tm t{};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        EXPECT_EQ(format_timestamp(t), c.expect);
    }
    // The current stamp can only be checked for its shape.
    EXPECT_TRUE(std::regex_match(timestamp_now(), std::regex(R"(\d\d/\d\d/\d\d-\d\d:\d\d)")));
}

TEST(FlashFileFormat, NextNameIsAPlainName) {
    // A name is accepted only without a drive, slash, backslash or 16th character, and . or ..
    // alone are refused; inner dots as in a..b are fine.
    const std::pair<const char*, bool> cases[] = {
        {"TEST.BI1", true},  {"TEST.BI:", true},  {"ABCDEFGHIJKLMNO", true}, {"a..b", true},
        {"", false},         {".", false},        {"..", false},             {"C:TEST.BI1", false},
        {"SUB\\X", false},   {"/etc/x", false},   {"..\\X", false},          {"ABCDEFGHIJKLMNOP", false},
    };
    for (auto [name, ok] : cases) {
        FlashFileHeader h{};
        // At most 16 bytes are copied, so a 16-character name fills the field with no terminator.
        std::memcpy(h.next_file_name, name, std::min<size_t>(16, std::strlen(name)));
        std::string out;
        EXPECT_EQ(header_next_name(h, &out), ok) << name;
        if (ok) {
            EXPECT_EQ(out, name);
        }
    }
}

// A chain written member by member as a save does it is read back whole.
TEST(FlashFileFormat, WrittenChainsLoadBack) {
    struct Case {
        uint32_t size;
        bool whole;
        const char* name;
        std::vector<const char*> files;
    };
    // 196624 is 3 * 65536 + 16, hence four files; with whole_image unset only the first member's
    // 65536 bytes are expected back.
    const Case cases[] = {
        {65536, true, "D:\\ONE.BIO", {"ONE.BIO"}},
        {65552, true, "D:\\Two.Bio", {"Two.Bio", "Two.Bi1"}},
        {196624, true, "D:\\SUB\\CHAIN", {"SUB/CHAIN", "SUB/CHAIN.001", "SUB/CHAIN.002", "SUB/CHAIN.003"}},
        {196608, false, "D:\\USER.USR", {"USER.USR", "USER.US1", "USER.US2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const DriveTable drives = test_drive_d(tmp.path);
        std::filesystem::create_directories(tmp.path + "/SUB");
        told_reset();
        AreaRecord area = make_area(1, c.size, c.whole);
        std::vector<uint8_t> data(c.size);
        for (uint32_t i = 0; i < c.size; ++i) data[i] = area_byte(i);

        // The first name is the chosen path less its DOS directory, as D:\SUB\CHAIN gives CHAIN,
        // and every member name is made from it.
        std::string first = std::string(c.name).substr(dos_directory_of(c.name).size());
        FlashFileHeader h;
        ASSERT_TRUE(header_build_first(&h, area, first));
        std::string path = c.name;
        for (uint32_t k = 0; k < chain_file_count(c.size); ++k) {
            if (k > 0) {
                std::string next;
                // The next name is read from the previous member's header before the header is
                // moved on to member k.
                ASSERT_TRUE(header_next_name(h, &next));
                path = dos_directory_of(c.name) + next;
                ASSERT_TRUE(header_set_chain_member(&h, c.size, k, first));
            }
            DosError err = DosError::NONE;
            // Each write starts at the member's own data offset within the area.
            ASSERT_TRUE(flash_file_write(drives, path, h, data.data() + header_data_offset(h), &err))
                << dos_error_name(err);
        }
        for (const char* f : c.files)
            EXPECT_TRUE(std::filesystem::exists(tmp.path + "/" + f)) << f;

        ImageBuffer image;
        ASSERT_TRUE(load_and_tell(drives, c.name, true, area, &image));
        size_t expect = c.whole ? c.size : 65536;
        ASSERT_EQ(image.data_bytes, expect);
        EXPECT_EQ(std::memcmp(image.data() + FLASH_HEADER_SIZE, data.data(), expect), 0);
        // A clean load must tell nothing.
        EXPECT_TRUE(told().empty());
    }
}

}  // namespace
