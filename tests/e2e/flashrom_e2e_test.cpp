// The whole program on a machine whose areas lie on a flash chip reached through
// the flashrom program (its dummy programmer, a 16 MB chip kept in a file of the
// machine folder, with an fmap layout): Save, Verify and Update through the real
// screens, the unattended update, the faults a real chip and programmer bring
// (refused erase or page program, write protection, no backup), and every
// refusal at start. The chip file, the backups and the logs are checked on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bios/flashrom_runner.h"
#include "records/flash_file_header.h"
#include "harness.h"
#include "support/flash_files.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t CHIP_SIZE = 16u << 20;
// The fmap regions of the test chip: the system area, the user area and one more.
constexpr uint32_t BIOS_AT = 0x20000, BIOS_SIZE = 0x20000;
constexpr uint32_t USER_AT = 0x100000, USER_SIZE = 0x18000;
const char* PROGRAMMER = "dummy:emulate=W25Q128FV,image=chip.bin";
const char* ERASE_FAILED = "The erasure of the FLASH memory failed.";
const char* PROGRAM_FAILED = "The re-programming of FLASH memory FAILED.";

void put32(std::vector<uint8_t>& d, size_t at, uint32_t v) { le32_put(d.data() + at, v); }

// A 16 MB chip with an fmap at 0 naming FMAP, bios, user and spare.
std::vector<uint8_t> chip_image() {
    // The whole 16 MB starts as pattern_bytes with seed 1, so every byte outside the fmap area has
    // a known value that the tests compare against later.
    std::vector<uint8_t> d = pattern_bytes(CHIP_SIZE, 1);
    struct Region {
        uint32_t at, size;
        const char* name;
    };
    const Region regions[] = {{0, 0x1000, "FMAP"}, {BIOS_AT, BIOS_SIZE, "bios"}, {USER_AT, USER_SIZE, "user"},
                              {0x800000, 0x10000, "spare"}};
    // The first 4 KB, the FMAP region itself, is set to 0xFF before the header is written, so
    // anything past the header and its entries reads as erased.
    std::fill(d.begin(), d.begin() + 0x1000, 0xFF);
    std::memcpy(d.data(), "__FMAP__\x01\x01", 10);
    // Header layout as written here: signature and two bytes at 0–9, an 8-byte base at 10, the
    // 32-bit chip size at 18, a 32-byte name at 22 and a 16-bit region count at 54–55 (4, low byte
    // first).
    std::fill(d.begin() + 10, d.begin() + 18, 0);   // base
    put32(d, 18, CHIP_SIZE);
    std::memset(d.data() + 22, 0, 32);
    std::memcpy(d.data() + 22, "TEST", 4);
    d[54] = 4;
    d[55] = 0;
    // Each region entry is 42 bytes: offset, size, then 34 zeroed bytes that hold the name. Four
    // entries end at 56 + 4·42 = 224, well inside the 0x1000 FMAP region.
    size_t at = 56;
    for (const Region& r : regions) {
        put32(d, at, r.at);
        put32(d, at + 4, r.size);
        std::memset(d.data() + at + 8, 0, 34);
        std::memcpy(d.data() + at + 8, r.name, std::strlen(r.name));
        at += 42;
    }
    return d;
}

// The default text describes a machine that both the bios and user areas map to fmap regions of
// the right size. bios_region and bios_size change only the system area, which lets the refusal
// tests point it at a missing region or give it a wrong size. system_extra is added to the
// [system] table.
std::string chip_toml(const std::string& system_extra = "", const std::string& programmer = PROGRAMMER,
                      const char* bios_region = "bios", uint32_t bios_size = BIOS_SIZE) {
    return "[system]\nid = \"X12 \"\nid_length_code = 1\ninterface_version = 2\n" + system_extra +
           "\n[backend]\nkind = \"flashrom\"\nprogrammer = \"" + programmer + "\"\nlayout = \"fmap\"\n"
           "\n[[area]]\ntype = 1\nname = \"System BIOS\"\nsize = " + std::to_string(bios_size) +
           "\nreboot = false\nwhole_image = true\nregion = \"" + bios_region + "\"\n"
           "\n[[area]]\ntype = 3\nname = \"User Area\"\nsize = " + std::to_string(USER_SIZE) +
           "\nreboot = false\nwhole_image = false\nregion = \"user\"\n";
}

// A machine folder on a fresh chip file.
struct ChipMachine {
    TempMachine machine;
    // chip.bin is written after the folder exists, so the relative image=chip.bin of PROGRAMMER
    // names this machine's own fresh chip.
    explicit ChipMachine(const std::string& toml = chip_toml()) : machine(toml) {
        write_bytes(chip_path(), chip_image());
    }
    std::string folder() const { return machine.folder(); }
    std::string chip_path() const { return machine.file("chip.bin"); }
    std::vector<uint8_t> chip() const { return read_bytes(chip_path()); }
    std::vector<std::string> events() const { return read_lines(machine.file("events.log")); }
    // A line counts when it starts with prefix, because rfind from position 0 can only match
    // there.
    size_t count(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& l : events()) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> backups() const {
        std::vector<std::string> names;
        // A missing backups folder gives an empty list, not an error. A plain file named backups
        // also gives an empty list, because is_directory is false for it.
        if (fs::is_directory(machine.file("backups")))
            for (const auto& e : fs::directory_iterator(machine.file("backups"))) names.push_back(e.path().string());
        return names;
    }
};

// Copies n bytes starting at at. The caller keeps at + n within d.
std::vector<uint8_t> slice(const std::vector<uint8_t>& d, uint32_t at, uint32_t n) {
    return std::vector<uint8_t>(d.begin() + at, d.begin() + at + n);
}


// The two-file chain of the system area (whole image), named NAME.BIO/NAME.BI1 or BIOS.REC/BIOS.RE1.
void write_bios_chain(const std::string& folder, const std::vector<uint8_t>& data, bool recovery = false) {
    // BIOS_SIZE is 131072, so the chain has two files of 65536 data bytes each. recovery selects
    // the BIOS.REC name used for the unattended update from the diskette folder.
    write_test_files(folder, area_chain(recovery ? "BIOS.REC" : "IMG.BIO", 1, "System BIOS",
                                        uint32_t(data.size()), data, "E2E image"));
}

E2eLaunch launch_on(const ChipMachine& m, const TempDir& work) {
    E2eLaunch launch;
    launch.program = ROMWRIGHT_BINARY;
    // Drive C: is the work folder, and the program also starts in that folder, so files named as
    // C:\NAME land in work.path.
    launch.args = {"--machine=" + m.folder(), "--drive=C:" + work.path, "/m"};
    launch.cwd = work.path;
    return launch;
}

// Past the title screen to the MAIN MENU, then the menu line (0 Verify, 1 Save, 2 Update).
testing::AssertionResult choose(E2eSession& s, int line) {
    if (!s.start_error().empty()) return testing::AssertionFailure() << s.start_error();
    // The title screen only counts as shown once something other than spaces and newlines is on
    // the screen.
    if (!s.wait_until([&] { return s.screen_text().find_first_not_of(" \n") != std::string::npos; }))
        return testing::AssertionFailure() << "no title screen\n" << s.dump();
    s.type_key(VTERM_KEY_ENTER);
    if (!s.wait_for_text("MAIN MENU")) return testing::AssertionFailure() << "no MAIN MENU\n" << s.dump();
    // line Down presses from the first menu line. For example, choose(s, 2) presses Down twice and
    // then Enter, which opens Update.
    for (int i = 0; i < line; ++i) s.type_key(VTERM_KEY_DOWN);
    s.type_key(VTERM_KEY_ENTER);
    return testing::AssertionSuccess();
}

// Area (0 system, 1 user) and the first file of the list that the dialog offers.
testing::AssertionResult pick_file(E2eSession& s, int area, const char* file) {
    // The area list starts on the system area, so area 1 takes one Down press. The dialog must
    // show the file name before Tab moves on and Enter accepts the first file offered.
    for (int i = 0; i < area; ++i) s.type_key(VTERM_KEY_DOWN);
    s.type_key(VTERM_KEY_ENTER);
    if (!s.wait_for_text(file)) return testing::AssertionFailure() << "no " << file << "\n" << s.dump();
    s.type_key(VTERM_KEY_TAB);
    s.type_key(VTERM_KEY_ENTER);
    return testing::AssertionSuccess();
}

// Exit from the MAIN MENU, whose highlight is on line `from`.
void exit_from_menu(E2eSession& s, int from = 0) {
    ASSERT_TRUE(s.wait_for_text("MAIN MENU")) << s.dump();
    for (int i = 0; i <= from; ++i) s.type_key(VTERM_KEY_UP);
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
}

TEST(FlashromE2e, SaveOfARegionIsAChainOfTheChipsBytesReadOnce) {
    ChipMachine m;
    TempDir work;
    E2eSession s(launch_on(m, work));
    ASSERT_TRUE(choose(s, 1));
    ASSERT_TRUE(s.wait_for_text("Save System BIOS")) << s.dump();
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_for_text("C:\\*.bio")) << s.dump();
    s.type_key(VTERM_KEY_END);
    // The path field starts with C:\*.bio, which is eight characters, so ten backspaces clear it
    // completely.
    for (int i = 0; i < 10; ++i) s.type_key(VTERM_KEY_BACKSPACE);
    s.type_text("SAVED.BIO");
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_for_text("Data Image Information")) << s.dump();
    s.type_key(VTERM_KEY_ENTER);
    // The second file holds a 128-byte header and 65536 data bytes, which makes 65664. The test
    // waits for that full size and for the "Please Wait" text to go, so the save has ended before
    // the menu is left.
    ASSERT_TRUE(s.wait_until([&] {
        return fs::exists(work.path + "/SAVED.BI1") && fs::file_size(work.path + "/SAVED.BI1") == 65664 &&
               !s.find_text("Please Wait");
    })) << s.dump();
    exit_from_menu(s, 1);

    const std::vector<uint8_t> region = slice(m.chip(), BIOS_AT, BIOS_SIZE);
    std::vector<uint8_t> saved;
    for (const char* name : {"SAVED.BIO", "SAVED.BI1"}) {
        std::vector<uint8_t> f = read_bytes(work.path + "/" + name);
        ASSERT_EQ(f.size(), 128u + 65536u) << name;
        // The 128-byte header of each file is skipped, and the data parts are joined in chain
        // order.
        saved.insert(saved.end(), f.begin() + 128, f.end());
    }
    EXPECT_TRUE(saved == region) << "the chain does not hold the region's bytes";
    EXPECT_EQ(m.count("flashrom read area=1 region=bios status=0"), 1u) << "one read per operation";
    EXPECT_TRUE(m.backups().empty()) << "a save writes nothing, so it backs up nothing";
}

TEST(FlashromE2e, VerifyPassesThenFailsOnceOneByteOfTheChipChanged) {
    ChipMachine m;
    TempDir work;
    // The chain is taken from the chip itself, so the first Verify must pass.
    write_bios_chain(work.path, slice(m.chip(), BIOS_AT, BIOS_SIZE));
    for (const char* expected : {"PASSED.", "FAILED."}) {
        SCOPED_TRACE(expected);
        if (std::string(expected) == "FAILED.") {
            std::vector<uint8_t> chip = m.chip();
            // Offset 70000 is past the 65536 bytes of the first file, so the difference can only
            // be found by reading the second file of the chain.
            chip[BIOS_AT + 70000] ^= 0x10;   // in the chain's second file
            write_bytes(m.chip_path(), chip);
        }
        // Each round starts a new program, so the second round reads the changed chip file again
        // and does not reuse what it read before.
        E2eSession s(launch_on(m, work));
        ASSERT_TRUE(choose(s, 0));
        ASSERT_TRUE(pick_file(s, 0, "IMG.BIO"));
        ASSERT_TRUE(s.wait_for_text(expected)) << s.dump();
        s.type_key(VTERM_KEY_ENTER);
        exit_from_menu(s);
    }
}

TEST(FlashromE2e, UpdateWritesOnlyTheRegionAfterBackingUpTheChip) {
    ChipMachine m;
    TempDir work;
    const std::vector<uint8_t> before = m.chip();
    // USER_SIZE is 0x18000 = 98304 = 65536 + 32768. That is why the chain has two files and the
    // log shows two program events of those lengths.
    const std::vector<uint8_t> image = pattern_bytes(USER_SIZE, 77);
    write_test_files(work.path, area_chain("U.USR", 3, "User Area", uint32_t(image.size()), image, "E2E image"));
    E2eSession s(launch_on(m, work));
    ASSERT_TRUE(choose(s, 2));
    ASSERT_TRUE(s.wait_for_text("Update User Area")) << s.dump();
    ASSERT_TRUE(pick_file(s, 1, "U.USR"));
    ASSERT_TRUE(s.wait_for_text("VERIFY IMAGE")) << s.dump();
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_for_text("<ENTER> to return to the Main Menu.")) << s.dump();
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_until([&] { return !s.find_text("successfully"); })) << s.dump();
    exit_from_menu(s, 2);

    // The expected chip is the old image with only USER_AT..USER_AT+98304 replaced. Any byte
    // written outside the region makes the comparison fail.
    std::vector<uint8_t> expected = before;
    std::copy(image.begin(), image.end(), expected.begin() + USER_AT);
    EXPECT_TRUE(m.chip() == expected) << "the chip is not the old one with the new region";
    const auto backups = m.backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(read_bytes(backups[0]) == before) << "the backup is not the chip before the write";
    // The order of the calls: backup, protection, erase, then one write with the last file.
    std::vector<std::string> flashrom_calls;
    for (const auto& l : m.events()) {
        // "flashrom " is 9 characters, so the first space from index 9 on ends the verb. The entry
        // is kept as "flashrom <verb>" and its arguments are dropped.
        if (l.rfind("flashrom ", 0) == 0) flashrom_calls.push_back(l.substr(0, l.find(' ', 9)));
        // Program events are cut before " result=", which keeps area, offset and length.
        if (l.rfind("program ", 0) == 0) flashrom_calls.push_back(l.substr(0, l.find(" result=")));
    }
    EXPECT_EQ(flashrom_calls, (std::vector<std::string>{"flashrom probe", "flashrom backup", "flashrom wp-status",
                                                         "flashrom erase", "program area=2 offset=0 length=65536",
                                                         "flashrom write", "program area=2 offset=65536 length=32768"}));
}

TEST(FlashromE2e, UnattendedUpdateFromTheDiskette) {
    // automatic_request in the system table makes the program run the update on its own, with no
    // terminal session.
    ChipMachine m(chip_toml("automatic_request = 1\n"));
    const std::vector<uint8_t> before = m.chip();
    const std::vector<uint8_t> image = pattern_bytes(BIOS_SIZE, 33);
    // The recovery chain goes into the machine folder's A subfolder, which the program reads as
    // the diskette.
    write_bios_chain(m.machine.file("A"), image, true);
    ProgramRun run = run_program({"--machine=" + m.folder()}, m.folder());
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<uint8_t> expected = before;
    std::copy(image.begin(), image.end(), expected.begin() + BIOS_AT);
    EXPECT_TRUE(m.chip() == expected);
    ASSERT_FALSE(m.events().empty());
    // The last event line must be success-signal, so nothing may be logged after the update
    // reports success.
    EXPECT_EQ(m.events().back(), "success-signal");
}

// The real flashrom, except that the chip reports a protected range over the
// system area: the dummy chip keeps no protection from one run to the next.
std::string protected_chip_flashrom(const std::string& folder) {
    const std::string script = folder + "/protected-flashrom";
    // Spaces around $* let the pattern match --wp-status only as a whole argument. Every other
    // call runs the real flashrom found on PATH with unchanged arguments.
    write_file(script, "#!/bin/sh\ncase \" $* \" in *\" --wp-status \"*)\n"
                       "  echo 'Protection range: start=0x00000000 length=0x00040000 (lower 1/64)'\n"
                       "  echo 'Protection mode: disabled'\n  exit 0;;\nesac\nexec " +
                           find_flashrom(std::getenv("PATH")) + " \"$@\"\n");
    // The script must be executable, because it is launched through ROMWRIGHT_FLASHROM.
    chmod(script.c_str(), 0755);
    return script;
}

// Faults of the unattended update on a real chip: each stops with the message of
// its call and what the machine adds to it (seen in the alarm's reason).
TEST(FlashromE2e, FaultsOfTheWriteEachWithItsMessage) {
    struct Case {
        const char* what;
        const char* programmer_extra;
        bool backups_blocked;
        bool protected_chip;
        const char* message;
        const char* note;          // part of what follows the message
        bool chip_unchanged;
        bool backup_made;
        bool names_backup;        // the message says where the backup is
    };
    // The reported range 0x0–0x3FFFF covers the bios region at 0x20000–0x3FFFF. The two blacklists
    // make the dummy chip refuse erase commands or page program commands.
    const Case cases[] = {
        {"erase opcodes refused", ",spi_blacklist=20d85260c7", false, false, ERASE_FAILED,
         "could not erase the region", true, true, true},
        {"page program refused", ",spi_blacklist=02", false, false, PROGRAM_FAILED,
         "could not write the region (see flashrom.log); the chip may be damaged beyond this area. The chip as it "
         "was before is in ",
         false, true, true},
        {"backup folder not writable", "", true, false, ERASE_FAILED, "Nothing was written: the chip could not be "
                                                                      "backed up first", true, false, false},
        {"protection over the area", "", false, true, ERASE_FAILED,
         "Nothing was written: the chip's write protection covers 0x00000000-0x0003FFFF (mode disabled)", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChipMachine m(chip_toml("automatic_request = 1\n", std::string(PROGRAMMER) + c.programmer_extra));
        const std::vector<uint8_t> before = m.chip();
        write_bios_chain(m.machine.file("A"), pattern_bytes(BIOS_SIZE, 44), true);
        // A regular file takes the place of the backups folder, so the folder cannot be created
        // there.
        if (c.backups_blocked) write_file(m.machine.file("backups"), "a file where the folder would be");
        std::vector<std::string> env;
        if (c.protected_chip) env.push_back("ROMWRIGHT_FLASHROM=" + protected_chip_flashrom(m.folder()));
        // The run is stopped as soon as events.log contains "alarm reason=", or after 30000 ms.
        // killed_on_watch is true only in the first case.
        ProgramRun run = run_program({"--machine=" + m.folder()}, m.folder(), m.machine.file("events.log"),
                                     "alarm reason=", 30000, env);
        ASSERT_TRUE(run.killed_on_watch) << "no alarm; status " << run.status << "\n" << run.out;
        const std::string log = read_file(m.machine.file("events.log"));
        const size_t reason = log.find("alarm reason=\"");
        ASSERT_NE(reason, std::string::npos);
        // alarm reason=" has 14 characters, so the message must start right after the opening
        // quote.
        EXPECT_EQ(log.find(c.message, reason), reason + 14) << log.substr(reason);
        EXPECT_NE(log.find(c.note, reason), std::string::npos) << log.substr(reason);
        EXPECT_EQ(m.chip() == before, c.chip_unchanged);
        const auto backups = m.backups();
        ASSERT_EQ(backups.size(), c.backup_made ? 1u : 0u);
        if (c.backups_blocked) {
            EXPECT_EQ(read_file(m.machine.file("backups")), "a file where the folder would be");
        }
        if (!c.backup_made) continue;
        EXPECT_TRUE(read_bytes(backups[0]) == before);
        // The backup path is searched for relative to the machine folder. Dropping the folder and
        // its slash gives for example backups/NAME.
        EXPECT_EQ(log.find(backups[0].substr(m.folder().size() + 1), reason) != std::string::npos,
                  c.names_backup);
        // Only the page program case changes the chip. For that case the test checks that the
        // backup named in the message really restores the chip.
        if (c.chip_unchanged) continue;
        // What the message tells: flashrom writes the backup back.
        FlashromResult restore = flashrom_run(find_flashrom(std::getenv("PATH")), {"-p", PROGRAMMER, "-w",
                                              backups[0]}, m.folder(), -1);
        EXPECT_EQ(restore.status, 0) << restore.output;
        EXPECT_TRUE(m.chip() == before) << "the backup did not restore the chip";
    }
}

// Refusals before anything is touched: one line, status 1.
TEST(FlashromE2e, RefusalsAtStartAreOneLineWithStatusOne) {
    struct Case {
        const char* what;
        std::string toml;
        std::vector<std::string> env;
        const char* says;
    };
    const Case cases[] = {
        {"no chip answers", chip_toml("", "dummy:bus=spi"), {}, "no flash chip answers on programmer \"dummy:bus=spi\""},
        {"region missing from the layout", chip_toml("", PROGRAMMER, "nosuch"), {},
         "area[1].region: the chip's fmap layout has no region \"nosuch\" (it has: FMAP, bios, user, spare)"},
        {"region of another size", chip_toml("", PROGRAMMER, "bios", 65536), {},
         "area[1].region: region \"bios\" holds 131072 bytes but the area has 65536"},
        {"no flashrom", chip_toml(), {"ROMWRIGHT_FLASHROM=/nonexistent/flashrom"},
         "this machine needs the flashrom program, which is not installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChipMachine m(c.toml);
        const std::vector<uint8_t> before = m.chip();
        // There is no watched file and no pattern, so these runs end only by exiting or by the
        // 20000 ms limit.
        ProgramRun run = run_program({"--machine=" + m.folder()}, m.folder(), "", "", 20000, c.env);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        // Exactly one newline in the output means the refusal is a single line.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        // The chip file must be byte-for-byte unchanged after each refusal.
        EXPECT_TRUE(m.chip() == before);
    }
}

// Two machine folders on one chip: while one program runs, a second is refused.
TEST(FlashromE2e, ASecondProgramOnTheSameProgrammerIsRefused) {
    ChipMachine first;
    // An absolute image path lets two different machine folders use the same chip file, first's
    // chip.bin. The chip.bin files that one writes in its own folder is never used.
    const std::string programmer = "dummy:emulate=W25Q128FV,image=" + first.chip_path();
    ChipMachine one(chip_toml("", programmer));
    TempMachine second_folder(chip_toml("", programmer));
    TempDir work;
    E2eSession s(launch_on(one, work));
    // Once the title is on screen, the first program holds the programmer.
    ASSERT_TRUE(s.wait_until([&] { return s.screen_text().find_first_not_of(" \n") != std::string::npos; }))
        << s.dump();
    ProgramRun run = run_program({"--machine=" + second_folder.folder()}, second_folder.folder());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("is in use by another program (process "), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    s.type_key(VTERM_KEY_ENTER);
    exit_from_menu(s);
    // Once the first has ended, the chip is free again (the run then stops only
    // for want of a terminal).
    ProgramRun again = run_program({"--machine=" + second_folder.folder()}, second_folder.folder());
    EXPECT_EQ(again.out.find("is in use"), std::string::npos) << again.out;
    // This run has no terminal either, so getting as far as the terminal check shows that the
    // in-use check passed.
    EXPECT_NE(again.out.find("needs a terminal"), std::string::npos) << again.out;
}

}  // namespace
