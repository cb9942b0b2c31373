// The commented example machines of docs/machines: every one is accepted by the
// description reader and shows what its folder's name says (one injected fault
// each, the slow timing, the chip back ends), and the default machine written on
// first run is the documented example, byte for byte, with the default values.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bios/default_machine.h"
#include "bios/machine_config.h"
#include "support/temp_machine.h"

namespace {

// The examples are read from the source tree's docs/machines itself, so the tests check the
// documented files and not a copy of them.
const std::string EXAMPLES = std::string(ROMWRIGHT_SOURCE_DIR) + "/docs/machines";

// Returns every entry of the examples folder except "." and "..", plain files included, so a stray
// file there also fails the comparison with EXAMPLE_TABLE. If the folder cannot be opened the list
// is empty, and the first test then fails on the comparison instead of crashing.
std::vector<std::string> example_folders() {
    std::vector<std::string> names;
    DIR* dir = opendir(EXAMPLES.c_str());
    if (dir == nullptr) return names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // readdir gives no set order, so the names are sorted byte-wise to be compared in order with
    // the rows of EXAMPLE_TABLE.
    std::sort(names.begin(), names.end());
    return names;
}

// The [faults] fields that differ from "no fault", by name.
std::vector<std::string> injected_faults(const MachineConfig& m) {
    std::vector<std::string> out;
    // system_info is one field with two fault values, so at most one of these two names can
    // appear. Every other check tests one field against its no-fault value: 0, false, or -1 for
    // check_status, the default the reader gives.
    if (m.system_info == SystemInfoFault::CARRY) out.push_back("system_info=carry");
    if (m.system_info == SystemInfoFault::STATUS) out.push_back("system_info=status");
    if (m.get_area_fails_at != 0) out.push_back("get_area_fails_at");
    if (m.routine_size_fails) out.push_back("routine_size_fails");
    if (m.read_fails) out.push_back("read_fails");
    if (m.check_status != -1) out.push_back("check_status");
    if (m.check_carry) out.push_back("check_carry");
    if (m.erase_result != 0) out.push_back("erase_result");
    if (m.program_result != 0) out.push_back("program_result");
    return out;
}

// Milliseconds an update of the first area takes on the machine.
uint64_t first_area_update_ms(const MachineConfig& m) {
    // Widening to uint64_t before multiplying keeps size times rate from overflowing 32 bits, and
    // the division truncates. For the default machine: 262144 * 8 / 1024 = 2048, plus erase_ms
    // 1500 gives 3548 ms. at(0) throws on a machine with no areas, so the caller asserts there is
    // one first.
    return m.erase_ms + uint64_t(m.areas.at(0).size) * m.program_ms_per_kb / 1024;
}

// One row per example folder, giving what its machine.toml must yield once read.
struct Example {
    const char* folder;
    MachineBackendKind backend;
    const char* fault;         // the one injected fault; "" for none
    const char* programmer;    // flashrom machines only
    bool slow;                 // an update of area 1 lasts past the busy indicator's two seconds
};

// The rows are in the byte order that example_folders sorts into, because the first test compares
// the two lists element by element.
constexpr Example EXAMPLE_TABLE[] = {
    {"default", MachineBackendKind::EMULATED, "", "", true},
    {"fault-check-carry", MachineBackendKind::EMULATED, "check_carry", "", false},
    {"fault-check-status", MachineBackendKind::EMULATED, "check_status", "", false},
    {"fault-erase", MachineBackendKind::EMULATED, "erase_result", "", false},
    {"fault-get-area", MachineBackendKind::EMULATED, "get_area_fails_at", "", false},
    {"fault-program", MachineBackendKind::EMULATED, "program_result", "", false},
    {"fault-read", MachineBackendKind::EMULATED, "read_fails", "", false},
    {"fault-routine-size", MachineBackendKind::EMULATED, "routine_size_fails", "", false},
    {"fault-system-info-carry", MachineBackendKind::EMULATED, "system_info=carry", "", false},
    {"fault-system-info-status", MachineBackendKind::EMULATED, "system_info=status", "", false},
    {"flashrom-ch341a", MachineBackendKind::FLASHROM, "", "ch341a_spi", false},
    {"flashrom-internal", MachineBackendKind::FLASHROM, "", "internal", false},
    {"slow", MachineBackendKind::EMULATED, "", "", true},
};

TEST(ExampleMachines, EveryOneIsAcceptedAndShowsWhatItsNameSays) {
    std::vector<std::string> expected;
    for (const Example& e : EXAMPLE_TABLE) expected.push_back(e.folder);
    EXPECT_EQ(example_folders(), expected);   // a new example needs its row here
    for (const Example& e : EXAMPLE_TABLE) {
        SCOPED_TRACE(e.folder);
        MachineConfig m{};
        std::string error;
        // The ASSERT stops the whole test at the first example that cannot be read; SCOPED_TRACE
        // names the folder in the message.
        ASSERT_TRUE(load_machine_config(EXAMPLES + "/" + e.folder + "/machine.toml", m, error)) << error;
        EXPECT_EQ(int(m.backend), int(e.backend));
        EXPECT_EQ(m.programmer, e.programmer);
        std::vector<std::string> faults = injected_faults(m);
        // A non-empty fault name expects exactly that one fault and an empty one expects none, so
        // an example that injects a second fault also fails.
        EXPECT_EQ(faults, e.fault[0] ? std::vector<std::string>{e.fault} : std::vector<std::string>{});
        ASSERT_FALSE(m.areas.empty());
        // Only emulated rows are timed; for flashrom rows the slow value is never looked at.
        if (e.backend == MachineBackendKind::EMULATED) {
            // 2000 ms is the busy indicator's two seconds; the computed time is streamed out so a
            // failure shows it, e.g. 3548 for the default.
            EXPECT_EQ(first_area_update_ms(m) > 2000, e.slow) << first_area_update_ms(m);
        }
    }
}

TEST(DefaultMachine, WrittenOnFirstRunAsTheDocumentedExample) {
    // A fresh temporary home means the machine folder does not exist yet, which is the first-run
    // case.
    TempDir home;
    std::string folder = home.path + "/machine";
    std::string error;
    ASSERT_TRUE(ensure_default_machine(folder, error)) << error;
    const std::string written = read_file(folder + "/machine.toml");
    // Byte-for-byte equality with the documented file, so changing either the built-in default or
    // docs/machines/default alone fails here.
    EXPECT_EQ(written, read_file(EXAMPLES + "/default/machine.toml"));
    // A "# " at the start of a line after the first shows the comment lines were written too.
    EXPECT_NE(written.find("\n# "), std::string::npos);   // with its comments

    MachineConfig m{};
    // The written text is parsed rather than reloaded from disk, and the name given is the one
    // error messages would carry.
    ASSERT_TRUE(parse_machine_config(written, "machine.toml", m, error)) << error;
    // id is compared as exactly four bytes, trailing space included, and not read as a C string.
    EXPECT_EQ(std::string(m.id, 4), "X12 ");
    EXPECT_EQ(m.id_length_code, 1);
    EXPECT_EQ(m.interface_version, 2);
    EXPECT_EQ(m.automatic_request, 0);
    EXPECT_FALSE(m.protected_mode);
    EXPECT_EQ(m.diskette_drives, 1);
    EXPECT_EQ(m.routine_size, 2048);
    EXPECT_EQ(m.reserve_kb, 0);
    EXPECT_FALSE(m.pre_reset_call);
    EXPECT_EQ(m.erase_ms, 1500u);
    EXPECT_EQ(m.program_ms_per_kb, 8u);
    EXPECT_TRUE(injected_faults(m).empty());
    struct Area {
        uint8_t type;
        const char* name;
        uint32_t size;
        bool available, reboot, whole_image;
        const char* file;
    };
    // The expected areas in file order; the Boot Block is the only one not available, and only the
    // System BIOS asks for a reboot.
    const Area areas[] = {
        {1, "System BIOS", 262144, true, true, true, "system-bios.bin"},
        {2, "Boot Block", 16384, false, false, true, "boot-block.bin"},
        {3, "User Data Area", 98304, true, false, false, "user-area.bin"},
        {4, "Language Area", 65536, true, false, false, "language-area.bin"},
    };
    // ASSERT so the loop below never indexes past the end of m.areas.
    ASSERT_EQ(m.areas.size(), std::size(areas));
    for (size_t i = 0; i < std::size(areas); ++i) {
        SCOPED_TRACE(areas[i].name);
        const MachineArea& a = m.areas[i];
        EXPECT_EQ(a.type, areas[i].type);
        EXPECT_EQ(a.name, areas[i].name);
        EXPECT_EQ(a.size, areas[i].size);
        EXPECT_EQ(a.available, areas[i].available);
        EXPECT_EQ(a.reboot, areas[i].reboot);
        EXPECT_EQ(a.whole_image, areas[i].whole_image);
        EXPECT_EQ(a.file, areas[i].file);
        // The default machine gives no area a signature.
        EXPECT_TRUE(a.signature.text.empty());
    }
}

}  // namespace
