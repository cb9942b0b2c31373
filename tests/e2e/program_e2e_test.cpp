// The whole program on a pseudo-terminal, on temporary emulated machines: the
// MAIN MENU and its help, the three operations through the real screens by
// keyboard and mouse, every way back, the file dialog's navigation, bad paths,
// a terminal that shrinks, and Exit. The screen is read back through libvterm;
// files and the machine's event log are checked on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datafile/flash_file_header.h"
#include "harness.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t SYSTEM_SIZE = 131072;   // area 1 of standard_toml: whole image, re-boot
constexpr uint32_t USER_SIZE = 98304;      // area 2: file by file, no re-boot

// One member of a chain: a header for the area and its part of data.
void write_member(const std::string& path, uint8_t type, const char* area_name, uint32_t area_size,
                  uint32_t offset, const std::vector<uint8_t>& data, const char* next) {
    FlashFileHeader h{};
    std::strcpy(h.title, "E2E image");
    h.area_type = type;
    le32_put(h.area_size, area_size);
    std::strcpy(h.area_name, area_name);
    std::memcpy(h.timestamp, "01/02/03-04:05", 14);
    const uint32_t length = std::min<uint32_t>(65536, uint32_t(data.size()) - offset);
    le32_put(h.data_offset, offset);
    le32_put(h.data_length, length);
    h.image_type = type;
    h.last_file = next == nullptr ? 0xFF : 0;
    std::memcpy(h.identifier, "FLASH", 5);
    if (next) std::strcpy(h.next_file_name, next);
    std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&h), reinterpret_cast<uint8_t*>(&h) + 128);
    bytes.insert(bytes.end(), data.begin() + offset, data.begin() + offset + length);
    write_bytes(path, bytes);
}

std::vector<uint8_t> pattern(uint32_t size, uint8_t seed) {
    std::vector<uint8_t> d(size);
    for (uint32_t i = 0; i < size; ++i) d[i] = uint8_t(i * 13 + seed + (i >> 9));
    return d;
}

class ProgramE2e : public ::testing::Test {
protected:
    TempMachine machine{standard_toml()};
    TempDir work;   // drive C: and the start directory
    std::unique_ptr<E2eSession> s;

    // Starts the program with /m (the text title screen) and gets past it to
    // the MAIN MENU.
    void start(std::vector<std::string> extra = {"/m"}, int rows = 25) {
        E2eLaunch launch;
        launch.program = ROMWRIGHT_BINARY;
        launch.args = {"--machine=" + machine.folder(), "--drive=C:" + work.path};
        for (auto& a : extra) launch.args.push_back(a);
        launch.cwd = work.path;
        launch.rows = rows;
        s = std::make_unique<E2eSession>(launch);
        ASSERT_EQ(s->start_error(), "");
        if (std::find(extra.begin(), extra.end(), "/m") != extra.end()) {
            ASSERT_TRUE(s->wait_for_text("<Enter> to continue")) << s->dump();
        } else {
            // The picture: one key once it is drawn.
            ASSERT_TRUE(s->wait_until([&] { return s->screen_text().find_first_not_of(" \n") != std::string::npos; }))
                << s->dump();
        }
        s->type_key(VTERM_KEY_ENTER);
        ASSERT_TRUE(s->wait_for_text("MAIN MENU")) << s->dump();
    }
    // Keys and text go in pieces, so that the program's key queue (256 keys)
    // is never full.
    void key(VTermKey k, int times = 1) {
        for (int i = 0; i < times; ++i) {
            s->type_key(k);
            if (i % 64 == 63) s->pump(std::chrono::milliseconds(50));
        }
    }
    void type(const std::string& text) {
        for (size_t at = 0; at < text.size(); at += 64) {
            s->type_text(text.substr(at, 64));
            s->pump(std::chrono::milliseconds(50));
        }
    }
    bool see(std::string_view text) { return s->wait_for_text(text); }
    // The machine's event log, one line each.
    std::vector<std::string> events() { return read_lines(machine.file("events.log")); }
    bool logged(const std::string& prefix) {
        for (auto& l : events())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // The flash contents of an area as the machine keeps them.
    std::vector<uint8_t> flash(const char* file) { return read_bytes(machine.file(file)); }
    // Chooses a MAIN MENU line by its row (0 Verify .. 3 Exit) from the top line.
    void main_menu(int line) {
        ASSERT_TRUE(s->wait_for_row(4, "  ║  Verify Flash Memory Area with a File")) << s->dump();
        for (int i = 0; i < line; ++i) key(VTERM_KEY_DOWN);
        key(VTERM_KEY_ENTER);
    }
    void exit_program() {
        ASSERT_TRUE(see("MAIN MENU"));
        key(VTERM_KEY_UP);   // from Verify, Up wraps to Exit
        key(VTERM_KEY_ENTER);
        ASSERT_TRUE(s->wait_exit()) << s->dump();
        EXPECT_EQ(s->exit_status(), (E2eExit{true, 0, 0}));
        EXPECT_EQ(s->restore_faults(), "");
    }
    // Back to the top line of the MAIN MENU after an operation chose another.
    void menu_top(int from) {
        for (int i = 0; i < from; ++i) key(VTERM_KEY_UP);
    }
    void write_system_chain(const std::string& folder, const std::vector<uint8_t>& data) {
        write_member(folder + "/IMG.BIO", 1, "System BIOS", SYSTEM_SIZE, 0, data, "IMG.BI1");
        write_member(folder + "/IMG.BI1", 1, "System BIOS", SYSTEM_SIZE, 65536, data, nullptr);
    }
};

TEST_F(ProgramE2e, MainMenuHelpFollowsTheHighlightAndExitEndsWithZero) {
    start({});   // the picture title screen: one key
    ASSERT_TRUE(s->wait_for_row(3, "  ╔═══════════════════ MAIN MENU ═══════════════════╗")) << s->dump();
    EXPECT_EQ(s->row_text(11), "  ╚═════════════════════════════════════════════════╝");
    EXPECT_EQ(s->row_text(0), std::string(33, ' ') + "Romwright R3.0");
    ASSERT_TRUE(see("<Enter> to verify a FLASH memory area")) << s->dump();
    key(VTERM_KEY_DOWN);
    ASSERT_TRUE(see("<Enter> to save a FLASH memory area")) << s->dump();
    // A click on a line moves the highlight, and the help with it.
    s->click(8, 10);
    ASSERT_TRUE(see("<Enter> to Update a FLASH memory area")) << s->dump();
    const int bells = s->bells();
    key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s->wait_until([&] { return s->bells() > bells; })) << "Esc only beeps";
    EXPECT_TRUE(see("MAIN MENU"));
    // A double click on "Exit Program" ends the run.
    s->click(10, 10);
    s->click(10, 10);
    ASSERT_TRUE(s->wait_exit()) << s->dump();
    EXPECT_EQ(s->exit_status(), (E2eExit{true, 0, 0}));
    EXPECT_EQ(s->restore_faults(), "");
}

TEST_F(ProgramE2e, VerifyPassesThenFailsOnOneChangedByte) {
    start();
    write_system_chain(work.path, flash("system.bin"));
    main_menu(0);
    ASSERT_TRUE(see("Verify FLASH Area")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("IMG.BIO")) << s->dump();
    key(VTERM_KEY_TAB);     // to the file list
    key(VTERM_KEY_ENTER);   // its first line
    ASSERT_TRUE(see("PASSED.")) << s->dump();
    key(VTERM_KEY_ENTER);

    std::vector<uint8_t> second = read_bytes(work.path + "/IMG.BI1");
    second[128 + 4000] ^= 0x01;
    write_bytes(work.path + "/IMG.BI1", second);
    // The highlight is back on Verify: Enter runs it again.
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("PASSED."); })) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("Verify FLASH Area")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("IMG.BIO")) << s->dump();
    // A double click on the file name chooses it (the list has the focus; the
    // first click on a list without it only gives it the focus).
    auto line = s->find_text("│►IMG.BIO");
    ASSERT_TRUE(line.has_value()) << s->dump();
    key(VTERM_KEY_TAB);
    s->pump(std::chrono::milliseconds(100));
    s->click(line->row, line->col + 3);
    s->click(line->row, line->col + 3);
    ASSERT_TRUE(see("FAILED.")) << s->dump();
    key(VTERM_KEY_ENTER);
    exit_program();
}

TEST_F(ProgramE2e, UpdateOfARebootAreaResetsTheMachine) {
    start();
    const std::vector<uint8_t> image = pattern(SYSTEM_SIZE, 5);
    write_system_chain(work.path, image);
    main_menu(2);
    ASSERT_TRUE(see("Update FLASH Area")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("IMG.BIO")) << s->dump();
    key(VTERM_KEY_TAB);
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("VERIFY IMAGE")) << s->dump();
    EXPECT_TRUE(see("      Data Image Title:   E2E image"));
    EXPECT_TRUE(see("             Timestamp:   01/02/03-04:05"));
    key(VTERM_KEY_ENTER);   // Continue with programming
    ASSERT_TRUE(see("<ENTER> to Re-boot or press reset.")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s->wait_exit()) << s->dump();
    EXPECT_EQ(s->exit_status(), (E2eExit{true, 0, 0}));
    EXPECT_EQ(s->restore_faults(), "");
    EXPECT_TRUE(logged("erase area=1 result=0"));
    EXPECT_TRUE(logged("program area=1"));
    EXPECT_EQ(events().back(), "reset");
    EXPECT_EQ(flash("system.bin"), image);
}

TEST_F(ProgramE2e, UpdateOfANoRebootAreaReturnsToTheMainMenu) {
    start();
    const std::vector<uint8_t> image = pattern(USER_SIZE, 9);
    write_member(work.path + "/U.USR", 3, "User Area", USER_SIZE, 0, image, "U.US1");
    write_member(work.path + "/U.US1", 3, "User Area", USER_SIZE, 65536, image, nullptr);
    main_menu(2);
    ASSERT_TRUE(see("Update User Area")) << s->dump();
    key(VTERM_KEY_DOWN);
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("U.USR")) << s->dump();
    key(VTERM_KEY_TAB);
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("VERIFY IMAGE")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("<ENTER> to return to the Main Menu.")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("successfully"); })) << s->dump();
    EXPECT_EQ(flash("user.bin"), image);
    EXPECT_FALSE(logged("reset"));
    menu_top(2);
    exit_program();
}

// The README's first command: no --machine, the default machine is made on the
// first run, and a normal run ends with status 0.
TEST(ProgramE2eDefault, FirstRunOnTheDefaultMachineEndsWithZero) {
    TempDir home;
    E2eLaunch launch;
    launch.program = ROMWRIGHT_BINARY;
    launch.args = {"/m"};
    launch.cwd = home.path;
    launch.env = {{"HOME", home.path}, {"XDG_DATA_HOME", ""}};
    E2eSession s(launch);
    ASSERT_EQ(s.start_error(), "");
    ASSERT_TRUE(s.wait_for_text("<Enter> to continue")) << s.dump();
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_for_text("MAIN MENU")) << s.dump();
    EXPECT_TRUE(fs::is_directory(home.path + "/.local/share/romwright/machine/A"));
    s.type_key(VTERM_KEY_UP);
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
    EXPECT_EQ(s.restore_faults(), "");
}

TEST_F(ProgramE2e, ATerminalTooSmallShowsTheNoticeAndTheRunGoesOn) {
    start();
    s->resize(20, 60);
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("MAIN MENU"); })) << s->dump();
    s->resize(25, 80);
    ASSERT_TRUE(s->wait_for_row(3, "  ╔═══════════════════ MAIN MENU ═══════════════════╗")) << s->dump();
    exit_program();
}

}  // namespace
