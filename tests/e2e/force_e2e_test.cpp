// /F through the real program and its screens on a pseudo-terminal: an update of
// the System BIOS area of a temporary emulated machine that wants a signature
// the image lacks, so the machine's own image check answers status 1. With /F
// the update goes on with the machine's routine and programs the area; without
// it the refusal is shown and nothing is erased. An image of half the area is
// refused before the check, /F or not.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/flash_file_header.h"
#include "harness.h"
#include "support/flash_files.h"
#include "support/temp_machine.h"

namespace {

constexpr uint32_t SYSTEM_SIZE = 131072;   // area 1 of standard_toml: whole image, re-boot

std::string signed_toml() {
    std::string toml = standard_toml();
    toml.replace(toml.find("file = \"system.bin\""), 19,
                 "file = \"system.bin\"\nsignature = { offset = 16, text = \"X12\" }");
    return toml;
}

// The first files of the System BIOS chain IMG.BIO, IMG.BI1, the last one written marked last.
void write_members(const std::string& folder, uint32_t files, const std::vector<uint8_t>& image) {
    std::vector<TestFile> chain = area_chain("IMG.BIO", 1, "System BIOS", SYSTEM_SIZE, image, "Force image");
    chain.resize(files);
    chain.back().last = true;
    chain.back().next.clear();
    write_test_files(folder, chain);
}

struct ForceCase {
    const char* what;
    bool force;
    uint32_t files;                  // 2: the whole area; 1: half of it
    const char* shown;               // a piece of the last message box
    std::vector<std::string> log;    // events.log afterwards
    bool programmed;
};

const std::string CHECK_1 = "check area=1 status=1 reserve_kb=0 pre_reset=no";

const ForceCase CASES[] = {
    {"/F: programmed with the machine's routine, then the reset", true, 2,
     "<ENTER> to Re-boot or press reset.",
     {CHECK_1, "erase area=1 result=0", "program area=1 offset=0 length=131072 result=0 routine=bios",
      "reset"},
     true},
    {"without /F: the refusal, nothing erased", false, 2, "The selected FLASH Data File cannot be",
     {CHECK_1}, false},
    {"half the area with /F: refused before the check", true, 1, "An invalid length was", {}, false},
};

TEST(ForceE2e, UpdatePastTheMachinesOwnCheck) {
    for (const ForceCase& c : CASES) {
        SCOPED_TRACE(c.what);
        TempMachine machine(signed_toml());
        TempDir work;
        const std::vector<uint8_t> image(SYSTEM_SIZE, 0x5A);   // no "X12" at offset 16
        write_members(work.path, c.files, image);

        E2eLaunch launch;
        launch.program = ROMWRIGHT_BINARY;
        launch.args = {"--machine=" + machine.folder(), "--drive=C:" + work.path, "/m"};
        if (c.force) launch.args.push_back("/F");
        launch.cwd = work.path;
        E2eSession s(launch);
        ASSERT_EQ(s.start_error(), "");
        ASSERT_TRUE(s.wait_for_text("<Enter> to continue")) << s.dump();
        s.type_key(VTERM_KEY_ENTER);
        ASSERT_TRUE(s.wait_for_row(4, "  ║  Verify Flash Memory Area with a File")) << s.dump();
        s.type_key(VTERM_KEY_DOWN);
        s.type_key(VTERM_KEY_DOWN);
        s.type_key(VTERM_KEY_ENTER);   // Update
        ASSERT_TRUE(s.wait_for_text("Update FLASH Area")) << s.dump();
        s.type_key(VTERM_KEY_ENTER);   // the System BIOS area
        ASSERT_TRUE(s.wait_for_text("IMG.BIO")) << s.dump();
        s.type_key(VTERM_KEY_TAB);     // to the file list
        s.type_key(VTERM_KEY_ENTER);   // IMG.BIO
        if (c.files == 2) {
            ASSERT_TRUE(s.wait_for_text("VERIFY IMAGE")) << s.dump();
            s.type_key(VTERM_KEY_ENTER);   // Continue with programming
        }
        ASSERT_TRUE(s.wait_for_text(c.shown)) << s.dump();
        s.type_key(VTERM_KEY_ENTER);
        if (!c.programmed) {
            ASSERT_TRUE(s.wait_for_row(4, "  ║  Verify Flash Memory Area with a File")) << s.dump();
            s.type_key(VTERM_KEY_DOWN);    // the highlight stayed on Update: Exit is next
            s.type_key(VTERM_KEY_ENTER);
        }
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
        EXPECT_EQ(s.restore_faults(), "");
        EXPECT_EQ(read_lines(machine.file("events.log")), c.log);
        const std::vector<uint8_t> flash = read_bytes(machine.file("system.bin"));
        EXPECT_EQ(flash == image, c.programmed);
        EXPECT_EQ(flash.size(), SYSTEM_SIZE);
    }
}

}  // namespace
