// The interactive update through the scripted screens on a temporary emulated
// machine instead of the in-memory back end: the machine's own image check (a
// signature the image must carry), its routine, its flash file and events.log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "bios/area_table.h"
#include "bios/emulated_machine.h"
#include "operations/update.h"
#include "operations_fixture.h"
#include "support/message_texts.h"

namespace {

constexpr uint32_t AREA_SIZE = 131072;   // the standard machine's System BIOS: whole image, re-boot

// The standard machine whose System BIOS wants "X12" at offset 16 of the image data.
std::string signed_toml() {
    std::string toml = standard_toml();
    toml.replace(toml.find("file = \"system.bin\""), 19,
                 "file = \"system.bin\"\nsignature = { offset = 16, text = \"X12\" }");
    return toml;
}

class EmulatedUpdateTest : public OperationsTest {
protected:
    std::unique_ptr<TempMachine> machine;
    EmulatedMachine emulated;

    void SetUp() override {
        machine = std::make_unique<TempMachine>(signed_toml());
        std::string err;
        ASSERT_TRUE(machine_open(machine->folder(), emulated, err)) << err;
        OperationsTest::SetUp();
        machine_install(emulated);
        ctx.areas = discover_areas();
    }
    void TearDown() override {
        OperationsTest::TearDown();
        machine_close(emulated);
    }
};

struct EmulatedCase {
    const char* what;
    bool force;                    // /F
    bool signed_image;             // the image carries the signature
    size_t files;                  // files written of the two-file chain (1: the first, marked last)
    const char* message;
    std::vector<std::string> log;  // events.log afterwards
    bool programmed;
};

const std::string CHECK_1 = "check area=1 status=1 reserve_kb=0 pre_reset=no";
const std::string CHECK_0 = "check area=1 status=0 reserve_kb=0 pre_reset=no";
const std::string ERASE = "erase area=1 result=0";
const std::string PROGRAM = "program area=1 offset=0 length=131072 result=0 routine=bios";

const EmulatedCase CASES[] = {
    {"signature missing: not for this system", false, false, 2, text::CHECK_NOT_FOR_SYSTEM,
     {CHECK_1}, false},
    {"signature missing, /F: programmed with the machine's routine", true, false, 2,
     text::UPDATE_DONE_REBOOT, {CHECK_1, ERASE, PROGRAM, "reset"}, true},
    {"signature present", false, true, 2, text::UPDATE_DONE_REBOOT,
     {CHECK_0, ERASE, PROGRAM, "reset"}, true},
    {"half the area, /F: refused before the check and the erase", true, true, 1,
     text::INVALID_LENGTH, {}, false},
};

TEST_F(EmulatedUpdateTest, ForceAndCoverageOnTheMachine) {
    const std::vector<uint8_t> factory = factory_pattern(1, AREA_SIZE);
    for (const EmulatedCase& c : CASES) {
        SCOPED_TRACE(c.what);
        write_bytes(machine->file("system.bin"), factory);
        truncate(machine->file("events.log").c_str(), 0);
        screens_script_reset();
        clear_signals();
        ctx.force = c.force;

        std::vector<uint8_t> image = pattern_bytes(AREA_SIZE, 50);
        if (c.signed_image) std::copy_n("X12", 3, image.begin() + 16);
        std::vector<TestFile> files = chain_files("IMG.BIO", 1, image);
        files.resize(c.files);
        files.back().last = true;
        files.back().next.clear();
        for (TestFile& f : files) {
            f.area_size = AREA_SIZE;
            f.area_name = "System BIOS";
        }
        write_files(c_dir, files);
        screens_script().area_answers = {0};
        screens_script().open_answers = {{SCREEN_ACCEPT, "C:\\IMG.BIO"}};
        screens_script().verify_answers = {SCREEN_ACCEPT};

        update_area(ctx);

        EXPECT_EQ(screen_messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(read_lines(machine->file("events.log")), c.log);
        const std::vector<uint8_t> flash = read_bytes(machine->file("system.bin"));
        EXPECT_EQ(flash == image, c.programmed);
        if (!c.programmed) {
            EXPECT_EQ(flash, factory) << "touched before the erase";
        }
    }
}

}  // namespace
