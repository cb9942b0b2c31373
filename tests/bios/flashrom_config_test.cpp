// machine.toml of a machine on a real chip: [backend] and the areas' places, the
// refusals of a description that cannot work, and that [backend] leaves an
// emulated machine's description reading as before.
#include <gtest/gtest.h>

#include <string>

#include "bios/machine_config.h"
#include "config_refusal.h"

namespace {

const std::string SYS = "[system]\nid = \"X12 \"\nid_length_code = 1\ninterface_version = 2\n";
const std::string FLASHROM = "[backend]\nkind = \"flashrom\"\nprogrammer = \"ch341a_spi\"\n";

std::string area(const std::string& place, uint32_t size = 65536, int type = 1) {
    return "[[area]]\ntype = " + std::to_string(type) + "\nname = \"A" + std::to_string(type) +
           "\"\nsize = " + std::to_string(size) + "\n" + place;
}

TEST(FlashromConfig, ReadsTheBackendAndWhereEachAreaLies) {
    struct Case {
        const char* what;
        std::string toml;
        MachineBackendKind kind;
        std::string programmer, chip, layout, region0;
        // -1 stands for an area given no offset, as in the file and region cases.
        int64_t offset0;
    };
    const Case cases[] = {
        {"no backend", SYS + area("file = \"a.bin\"\n"), MachineBackendKind::EMULATED, "", "", "", "", -1},
        {"emulated named", SYS + "[backend]\nkind = \"emulated\"\n" + area("file = \"a.bin\"\n"),
         MachineBackendKind::EMULATED, "", "", "", "", -1},
        {"by offset", SYS + FLASHROM + area("offset = 4096\n"), MachineBackendKind::FLASHROM, "ch341a_spi", "",
         "", "", 4096},
        {"by region", SYS + "[backend]\nkind = \"flashrom\"\nprogrammer = \"internal\"\nchip = \"W25Q128.V\"\n"
                            "layout = \"ifd\"\n" + area("region = \"bios\"\n"),
         MachineBackendKind::FLASHROM, "internal", "W25Q128.V", "ifd", "bios", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineConfig m{};
        std::string err;
        ASSERT_TRUE(parse_machine_config(c.toml, "machine.toml", m, err)) << err;
        EXPECT_EQ(m.backend, c.kind);
        EXPECT_EQ(m.programmer, c.programmer);
        EXPECT_EQ(m.chip, c.chip);
        EXPECT_EQ(m.layout, c.layout);
        ASSERT_EQ(m.areas.size(), 1u);
        EXPECT_EQ(m.areas[0].region, c.region0);
        EXPECT_EQ(m.areas[0].offset, c.offset0);
    }
}

TEST(FlashromConfig, DescriptionsThatCannotWorkAreRefusedInOneLine) {
    const std::string fmap = "[backend]\nkind = \"flashrom\"\nprogrammer = \"internal\"\nlayout = \"fmap\"\n";
    struct Case {
        std::string toml;
        std::string expected;   // the message starts with this
    };
    const Case cases[] = {
        {SYS + "[backend]\nkind = \"usb\"\n", "machine.toml:6: backend.kind: must be \"emulated\" or \"flashrom\""},
        {SYS + "[backend]\nkind = \"flashrom\"\n", "machine.toml:5: backend.programmer: missing"},
        {SYS + "[backend]\nkind = \"flashrom\"\nprogrammer = \"-r x\"\n", "machine.toml:7: backend.programmer: must be"},
        {SYS + "[backend]\nprogrammer = \"internal\"\n", "machine.toml:6: backend.programmer: only for kind"},
        {SYS + FLASHROM + "layout = \"bios\"\n", "machine.toml:8: backend.layout: must be \"ifd\" or \"fmap\""},
        {SYS + FLASHROM + area("file = \"a.bin\"\n"), "machine.toml:12: area[1].file: unknown field"},
        {SYS + area("offset = 0\nfile = \"a.bin\"\n"), "machine.toml:9: area[1].offset: unknown field"},
        {SYS + FLASHROM + area(""), "machine.toml:8: area[1].region: missing (or offset)"},
        {SYS + FLASHROM + area("region = \"bios\"\noffset = 0\n"), "machine.toml:13: area[1].offset: give region or offset"},
        {SYS + FLASHROM + area("region = \"bios\"\n"), "machine.toml:12: area[1].region: needs backend.layout"},
        {SYS + fmap + area("offset = 0\n"), "machine.toml:13: area[1].offset: with backend.layout"},
        {SYS + FLASHROM + area("offset = 0\n") + area("offset = 65535\n", 16, 2),
         "machine.toml:17: area[2].offset: overlaps area[1]"},
        {SYS + fmap + area("region = \"bios\"\n") + area("region = \"bios\"\n", 16, 2),
         "machine.toml:18: area[2].region: overlaps area[1]"},
    };
    // Each description must be refused with a message beginning with the expected text.
    for (const Case& c : cases) expect_config_refused(c.toml, c.expected);
}

}  // namespace
