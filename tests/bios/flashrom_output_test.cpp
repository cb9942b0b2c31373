// Reading flashrom 1.3's output, on text recorded from real runs (the dummy
// programmer, and the internal and ch341a_spi programmers without the rights).
#include <gtest/gtest.h>

#include <string>

#include "bios/flashrom_output.h"

namespace {

// flashrom -p dummy:emulate=W25Q128FV,image=chip.bin -V --fmap -v /dev/null (shortened:
// the probing of other chips left out).
const char* PROBE_FMAP =
    "flashrom unknown on Linux 6.18.44 (x86_64)\n"
    "Command line (8 args): flashrom -p dummy:emulate=W25Q128FV,image=chip.bin -V --fmap -v /dev/null\n"
    "Initializing dummy programmer\n"
    "Found persistent image chip.bin, 16777216 B matches.\n"
    "Added layout entry 00000000 - 00ffffff named complete flash\n"
    "Found Winbond flash chip \"W25Q128.V\" (16384 kB, SPI) on dummy.\n"
    "Chip status register is 0x00.\n"
    "Found Winbond flash chip \"W25Q128.V\" (16384 kB, SPI).\n"
    "Attempting to read fmap from ROM content.\n"
    "fmap found at offset 0x000000\n"
    "Adding fmap layout to global layout.\n"
    "Added layout entry 00000000 - 00000fff named FMAP\n"
    "Added layout entry 00010000 - 0002ffff named user\n"
    "Added layout entry 00c00000 - 00ffffff named bios\n"
    "Error: Image size (0 B) doesn't match the expected size (16777216 B)!\n";

// No chip answered the probe.
const char* PROBE_NOTHING =
    "Using clock_gettime for delay loops (clk_id: 1, resolution: 1ns).\n"
    "No EEPROM/flash device found.\n"
    "Note: flashrom can never write if the flash chip isn't found automatically.\n";

// One chip was found but it matches several chip definitions.
const char* PROBE_SEVERAL =
    "Found Macronix flash chip \"MX25L6436E/MX25L6445E/MX25L6465E/MX25L6473E/MX25L6473F\" (8192 kB, SPI) on dummy.\n"
    "Multiple flash chip definitions match the detected chip(s): \"MX25L6405\", \"MX25L6405D\"\n"
    "Please specify which chip definition to use with the -c <chipname> option.\n";

// The internal programmer run without root rights.
const char* INTERNAL_NOT_ROOT =
    "Using clock_gettime for delay loops (clk_id: 1, resolution: 1ns).\n"
    "ERROR: Could not get I/O privileges (Function not implemented).\n"
    "Make sure you are root. If you are root, your kernel may still\n"
    "prevent access based on security policies.\n"
    "Error: Programmer initialization failed.\n";

// The ch341a_spi programmer when its device could not be opened.
const char* CH341A_ABSENT =
    "Using clock_gettime for delay loops (clk_id: 1, resolution: 1ns).\n"
    "Couldn't open device 1a86:5512.\n"
    "Error: Programmer initialization failed.\n";

TEST(FlashromOutput, ProbingFindsTheChipItsSizeAndItsRegions) {
    // The size 16777216 equals the chip line's 16384 kB times 1024; the final size error comes
    // from verifying against /dev/null and does not keep the chip from counting as found.
    ProbeReport p = parse_probe(PROBE_FMAP);
    EXPECT_TRUE(p.found);
    EXPECT_FALSE(p.several);
    EXPECT_EQ(p.chip, "W25Q128.V");
    EXPECT_EQ(p.size, 16777216u);
    ASSERT_EQ(p.layout.size(), 3u);   // "complete flash" is flashrom's own, not a region
    EXPECT_EQ(p.layout[1].name, "user");
    // A region's size is end minus start plus one: 0x2ffff - 0x10000 + 1 = 0x20000, and for bios
    // 0xffffff - 0xc00000 + 1 = 0x400000.
    EXPECT_EQ(p.layout[1].start, 0x10000u);
    EXPECT_EQ(p.layout[1].size, 0x20000u);
    EXPECT_EQ(p.layout[2].name, "bios");
    EXPECT_EQ(p.layout[2].size, 0x400000u);

    EXPECT_FALSE(parse_probe(PROBE_NOTHING).found);
    // This text has a "Found" line, yet found is false because several definitions match; several
    // is what tells this case from finding nothing.
    ProbeReport several = parse_probe(PROBE_SEVERAL);
    EXPECT_FALSE(several.found);
    EXPECT_TRUE(several.several);
}

TEST(FlashromOutput, RightsAreTold) {
    // A refusal of I/O privileges counts as missing rights, as does a libusb access error (errno
    // 13 and LIBUSB_ERROR_ACCESS).
    EXPECT_TRUE(output_says_no_rights(INTERNAL_NOT_ROOT));
    EXPECT_FALSE(output_says_no_rights(CH341A_ABSENT));   // absent, not forbidden
    EXPECT_FALSE(output_says_no_rights(PROBE_NOTHING));
    EXPECT_TRUE(output_says_no_rights("libusb: error [_get_usbfs_fd] libusb couldn't open USB device "
                                      "/dev/bus/usb/001/004, errno=13\nLIBUSB_ERROR_ACCESS\n"));
}

TEST(FlashromOutput, WriteProtectionStatusAndOverlap) {
    struct Case {
        const char* what;
        const char* out;
        bool known;
        uint64_t start, length;
        const char* mode;
        bool overlaps_user;   // the region 0x10000 + 0x20000
    };
    const Case cases[] = {
        {"none", "Protection range: start=0x00000000 length=0x00000000 (none)\nProtection mode: disabled\n", true,
         0, 0, "disabled", false},
        {"lower 1/64, hardware",
         "Activated protection range: start=0x00000000 length=0x00040000 (lower 1/64)\n"
         "Protection range: start=0x00000000 length=0x00040000 (lower 1/64)\nProtection mode: hardware\n",
         true, 0, 0x40000, "hardware", true},
        // Block protection stops writes even with the mode disabled.
        {"range with mode disabled",
         "Protection range: start=0x00020000 length=0x00001000 (x)\nProtection mode: disabled\n", true, 0x20000,
         0x1000, "disabled", true},
        {"ends where the area starts",
         "Protection range: start=0x00000000 length=0x00010000 (lower 1/256)\nProtection mode: hardware\n", true,
         0, 0x10000, "hardware", false},
        {"starts where the area ends",
         "Protection range: start=0x00030000 length=0x00fd0000 (upper)\nProtection mode: hardware\n", true,
         0x30000, 0xfd0000, "hardware", false},
        {"cannot tell", "Failed to get WP status: WP operations are not implemented for this chip\n", false, 0, 0,
         "", false},
    };
    // Against the area 0x10000 to 0x30000 the ranges are half-open: a range ending at 0x10000 or
    // starting at 0x30000 does not overlap, while 0 to 0x40000 and 0x20000 to 0x21000 do. A zero
    // length, or a status that cannot be read, overlaps nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WpStatus wp = parse_wp_status(c.out);
        EXPECT_EQ(wp.known, c.known);
        EXPECT_EQ(wp.start, c.start);
        EXPECT_EQ(wp.length, c.length);
        EXPECT_EQ(wp.mode, c.mode);
        EXPECT_EQ(wp_overlaps(wp, 0x10000, 0x20000), c.overlaps_user);
    }
}

TEST(FlashromOutput, AFailedVerificationIsToldFromOtherFailures) {
    // Only a failure reported after "Verifying flash..." counts; a failed erase or write is a
    // different failure, and VERIFIED is none.
    EXPECT_TRUE(output_says_verify_failed("Erasing and writing flash chip... Erase/write done.\n"
                                          "Verifying flash... FAILED at 0x00010000! Expected=0x12, Found=0xff,"
                                          " failed byte count from 0x00010000-0x0002ffff: 0x1f3\n"));
    EXPECT_FALSE(output_says_verify_failed("Erasing and writing flash chip... FAILED!\nUh oh. Erase/write failed.\n"));
    EXPECT_FALSE(output_says_verify_failed("Erasing and writing flash chip... Erase/write done.\n"
                                           "Verifying flash... VERIFIED.\n"));
}

TEST(FlashromOutput, OptionsTheBackEndUsesAreLookedUpInTheHelp) {
    // A help text listing every option the back end uses, so nothing is reported missing.
    const std::string help =
        " -r | --read <file>\n -w | --write (<file>|-)\n -v | --verify (<file>|-)\n -E | --erase\n"
        " -c | --chip <chipname>\n -N | --noverify-all\n -l | --layout <layoutfile>\n --wp-status\n"
        " --fmap\n --ifd\n -i | --include <region>[:<file>]\n -p | --programmer <name>[:<param>]\n";
    EXPECT_TRUE(missing_flashrom_options(help).empty());
    // An older flashrom: -i takes no file, and no write protection commands.
    std::string old = help;
    old.replace(old.find("<region>[:<file>]"), 17, "<region>");
    old.erase(old.find(" --wp-status\n"), 13);
    // An option is missing when its form as the back end uses it is absent, so an -i that takes no
    // file counts as missing although -i itself is listed.
    EXPECT_EQ(missing_flashrom_options(old),
              (std::vector<std::string>{"--include <region>[:<file>]", "--wp-status"}));
}

}  // namespace
