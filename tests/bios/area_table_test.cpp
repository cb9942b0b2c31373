// Area discovery over a back end with a list of descriptors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bios/area_table.h"
#include "bios/flash_services.h"

namespace {

// One descriptor as the fake back end reports it for a number starting at 1.
struct Desc {
    uint8_t type;
    uint32_t size;
    bool available;
    std::string name;
};

// Shared by get_area and the tests; each test sets them before discovering and clears g_asked
// itself.
std::vector<Desc> g_descs;
int g_fail_at = 0;
std::vector<int> g_asked;

// Records every number asked; it fails at g_fail_at, and for numbers more than five past the list,
// while numbers just past the list answer with an available area of type 9.
FlashRegs get_area(void*, uint8_t n, uint8_t* d) {
    g_asked.push_back(n);
    // A g_fail_at of 0 never matches, since the numbers start at 1.
    if (n == g_fail_at || n > g_descs.size() + 5) return FlashRegs{true, 1, 0, 0, 0, 0, 0};
    std::memset(d, 0, AREA_DESCRIPTOR_SIZE);
    if (n > g_descs.size()) {
        d[0] = 9;
        d[5] = 1;
        return FlashRegs{};
    }
    const Desc& x = g_descs[n - 1u];
    d[0] = x.type;
    // Bytes 1 to 4 hold the size in little-endian order.
    le32_put(d + 1, x.size);
    d[5] = x.available;
    // The two flag bytes come out as reboot 1 and whole_image 0 in the record, as
    // RecordFieldsAndPatterns checks.
    d[6] = 1;
    d[7] = 0;
    // At most 32 bytes of the name are copied; the memset supplies the NUL for shorter names, but
    // a name of 32 bytes has none in the descriptor.
    std::memcpy(d + 8, x.name.data(), x.name.size() < 32 ? x.name.size() : 32);
    return FlashRegs{};
}

// Only the area call is supplied; discovery needs no other service.
const FlashBackend BACKEND{nullptr, nullptr, get_area, nullptr, nullptr, nullptr, nullptr};

struct Case {
    const char* what;
    std::vector<Desc> descs;
    int fail_at;
    int count;
    std::vector<int> asked;
    std::vector<std::string> names;
};

TEST(AreaTable, Discovery) {
    const std::string name30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    const std::string name32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456";
    const Case cases[] = {
        {"stops at the first failing number", {{1, 16, true, "One"}, {3, 32, true, "Two"}}, 3, 2,
         {1, 2, 3}, {"One", "Two"}},
        {"skips an unavailable area", {{1, 16, false, "Hidden"}, {3, 32, true, "Shown"}}, 3, 1,
         {1, 2, 3}, {"Shown"}},
        {"names keep 24 characters", {{1, 16, true, name30}, {2, 16, true, name32}}, 3, 2, {1, 2, 3},
         {name30.substr(0, 24), name32.substr(0, 24)}},
        {"first call fails", {}, 1, 0, {1}, {}},
    };
    // Installed around the whole loop and removed after it, so later tests never see this back
    // end.
    flash_set_backend(&BACKEND);
    for (const Case& c : cases) {
        g_descs = c.descs;
        g_fail_at = c.fail_at;
        g_asked.clear();
        const AreaTable table = discover_areas();
        EXPECT_EQ(table.count, c.count) << c.what;
        EXPECT_EQ(g_asked, c.asked) << c.what;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(std::string(table.areas[i].name), c.names[i]) << c.what;
    }
    flash_set_backend(nullptr);
}

TEST(AreaTable, AllNineteenNumbersAreAsked) {
    // With 19 descriptors the first failure would come past 24, so discovery itself stops after
    // asking all 19 numbers.
    g_descs.assign(19, Desc{1, 16, true, "A"});
    g_fail_at = 0;
    g_asked.clear();
    flash_set_backend(&BACKEND);
    EXPECT_EQ(discover_areas().count, 19);
    EXPECT_EQ(g_asked.size(), 19u);
    flash_set_backend(nullptr);
}

TEST(AreaTable, RecordFieldsAndPatterns) {
    g_descs = {{4, 65536, true, "Lang"}};
    // Failing at 2 limits discovery to the one descriptor.
    g_fail_at = 2;
    flash_set_backend(&BACKEND);
    const AreaTable table = discover_areas();
    ASSERT_EQ(table.count, 1);
    const AreaRecord& a = table.areas[0];
    EXPECT_EQ(a.type, 4);
    EXPECT_EQ(a.size, 65536u);
    EXPECT_EQ(a.available, 1);
    EXPECT_EQ(a.reboot, 1);
    EXPECT_EQ(a.whole_image, 0);
    flash_set_backend(nullptr);

    struct P {
        uint8_t type;
        const char* update;
        const char* select;
    };
    // Types 1, 3 and 4 each have their own update pattern; type 2 falls back to "*.*", and only
    // type 1 narrows what can be selected.
    const P patterns[] = {{1, "*.bio", "*.bio"}, {3, "*.usr", "*.*"}, {4, "*.lng", "*.*"}, {2, "*.*", "*.*"}};
    for (const P& p : patterns) {
        EXPECT_STREQ(area_update_pattern(p.type), p.update);
        EXPECT_STREQ(area_select_pattern(p.type), p.select);
    }
}

}  // namespace
