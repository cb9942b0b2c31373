// The status rule of each BIOS call, over a back end that answers whatever
// registers the case says.
#include <gtest/gtest.h>

#include <cstring>

#include "bios/flash_services.h"

namespace {

// The registers every stub returns whatever it is passed; each case sets this before calling, so
// the back end answers exactly what the case says.
FlashRegs g_regs;
uint8_t g_routine_ah;

FlashRegs answer_read(void*, const FlashFileHeader*, uint8_t*) { return g_regs; }
FlashRegs answer_area(void*, uint8_t, uint8_t*) { return g_regs; }
FlashRegs answer_plain(void*) { return g_regs; }
FlashRegs answer_check(void*, uint8_t*, size_t, const uint8_t*, uint8_t*) { return g_regs; }
uint8_t answer_routine(void*, const uint8_t*, size_t, const RoutineCall&) { return g_routine_ah; }

// A back end with a null context whose entries are the stubs, answer_plain filling two of the
// slots.
const FlashBackend RAW{nullptr, answer_read, answer_area, answer_plain, answer_check, answer_plain,
                       answer_routine};

// Installs RAW for one test and removes it on leaving scope, so a failed expectation does not
// leave a back end installed for the tests after it.
struct Installed {
    Installed() { flash_set_backend(&RAW); }
    ~Installed() { flash_set_backend(nullptr); }
};

// One row gives the carry flag and AH a back end answers, and the status each call must report for
// them.
struct StatusCase {
    bool carry;
    uint8_t ah;
    uint16_t read_and_area;   // DB00h, DB01h: AH if carry, else 0
    uint16_t check;           // DB03h: AH, but 1 for carry with AH 0
    uint16_t system;          // DB04h: 1 if carry, else AH
};

TEST(FlashServices, StatusRulesOfEachCall) {
    const StatusCase cases[] = {
        {false, 0, 0, 0, 0},
        {true, 0, 0, 1, 1},     // carry with AH 0: success for DB00h/DB01h only
        {true, 3, 3, 3, 1},
        {false, 5, 0, 5, 5},    // AH without carry: only DB03h and DB04h see it
    };
    Installed in;
    FlashFileHeader h{};
    uint8_t buf[AREA_DESCRIPTOR_SIZE];
    for (const StatusCase& c : cases) {
        // Only carry and AH vary; every other register is zero.
        g_regs = FlashRegs{c.carry, c.ah, 0, 0, 0, 0, 0};
        EXPECT_EQ(flash_read_area(&h, buf), c.read_and_area) << c.carry << int(c.ah);
        EXPECT_EQ(flash_get_area(1, buf), c.read_and_area) << c.carry << int(c.ah);
        EXPECT_EQ(flash_check_image(buf, 0, buf, buf).status, c.check) << c.carry << int(c.ah);
        EXPECT_EQ(flash_get_system().status, c.system) << c.carry << int(c.ah);
    }
}

TEST(FlashServices, RoutineSizeIsZeroOnFailure) {
    Installed in;
    // The size comes from the sixth register; with carry set the result is 0 even though that
    // register still holds 1234.
    g_regs = FlashRegs{false, 0, 0, 0, 0, 1234, 0};
    EXPECT_EQ(flash_routine_size(), 1234);
    g_regs.carry = true;
    EXPECT_EQ(flash_routine_size(), 0);
}

TEST(FlashServices, ReserveAndResetFlagOnlyWithCarryClear) {
    Installed in;
    // AH 1 with carry clear still gives status 1, while reserve_kb and pre_reset come from the
    // sixth and seventh registers; 0xFFFF in the seventh sets pre_reset.
    g_regs = FlashRegs{false, 1, 0, 0, 0, 64, 0xFFFF};
    ImageCheck r = flash_check_image(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.reserve_kb, 64);
    EXPECT_TRUE(r.pre_reset);
    // Changing only the low bit, to 0xFFFE, already clears pre_reset.
    g_regs.dx = 0xFFFE;
    EXPECT_FALSE(flash_check_image(nullptr, 0, nullptr, nullptr).pre_reset);
    // With carry set both are dropped, though the registers still hold 64 and 0xFFFF.
    g_regs = FlashRegs{true, 0, 0, 0, 0, 64, 0xFFFF};
    r = flash_check_image(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(r.reserve_kb, 0);
    EXPECT_FALSE(r.pre_reset);
}

TEST(FlashServices, SystemInformationRegisters) {
    Installed in;
    // The third to fifth registers give interface_version, id_length_code and automatic_request;
    // the last two hold the ID two characters each, low byte first, so 'A' | 'B' << 8 reads as
    // "AB".
    g_regs = FlashRegs{false, 0, 2, 1, 7, uint16_t('A' | 'B' << 8), uint16_t('1' | ' ' << 8)};
    SystemInfo s = flash_get_system();
    EXPECT_EQ(s.interface_version, 2);
    EXPECT_EQ(s.id_length_code, 1);
    EXPECT_EQ(s.automatic_request, 7);
    EXPECT_EQ(std::string(s.id), "AB1 ");
    // After the four ID characters the array holds zeros, so it also reads as a C string.
    EXPECT_EQ(s.id[4], 0);
    EXPECT_EQ(s.id[5], 0);
}

TEST(FlashServices, NoBackendMeansNoService) {
    // Cleared here directly, with no Installed; each call then reports failure in its own way:
    // status 1, size 0, a non-zero area status and 0xFF.
    flash_set_backend(nullptr);
    EXPECT_EQ(flash_get_system().status, 1);
    EXPECT_EQ(flash_routine_size(), 0);
    uint8_t d[AREA_DESCRIPTOR_SIZE];
    EXPECT_NE(flash_get_area(1, d), 0);
    EXPECT_EQ(routine_erase(d, 1, 0, nullptr, 0, d, d), 0xFF);
}

}  // namespace
