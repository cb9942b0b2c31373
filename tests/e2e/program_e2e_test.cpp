// The whole program on a pseudo-terminal, on temporary emulated machines: the
// MAIN MENU and its help, the three operations through the real screens by
// keyboard and mouse, every way back, the file dialog's navigation, bad paths,
// a terminal that shrinks, and Exit. The screen is read back through libvterm;
// files and the machine's event log are checked on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "records/flash_file_header.h"
#include "harness.h"
#include "support/flash_files.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t SYSTEM_SIZE = 131072;   // area 1 of standard_toml: whole image, re-boot
constexpr uint32_t USER_SIZE = 98304;      // area 2: file by file, no re-boot


std::vector<uint8_t> pattern(uint32_t size, uint8_t seed) {
    std::vector<uint8_t> d(size);
    for (uint32_t i = 0; i < size; ++i) d[i] = uint8_t(i * 13 + seed + (i >> 9));
    return d;
}

// The real program on machine, with C: and the start directory at work; the
// text title screen, or with picture set the picture one.
E2eLaunch launch_on(const TempMachine& machine, const TempDir& work, bool picture = false) {
    E2eLaunch launch;
    launch.program = ROMWRIGHT_BINARY;
    launch.args = {"--machine=" + machine.folder(), "--drive=C:" + work.path};
    if (!picture) launch.args.push_back("/m");
    launch.cwd = work.path;
    return launch;
}

// Answers the title screen (the text one or the picture) once it shows and
// waits for the MAIN MENU.
testing::AssertionResult to_main_menu(E2eSession& s) {
    if (!s.start_error().empty()) return testing::AssertionFailure() << s.start_error();
    if (!s.wait_until([&] { return s.screen_text().find_first_not_of(" \n") != std::string::npos; }))
        return testing::AssertionFailure() << "no title screen\n" << s.dump();
    s.type_key(VTERM_KEY_ENTER);
    if (!s.wait_for_text("MAIN MENU")) return testing::AssertionFailure() << "no MAIN MENU\n" << s.dump();
    return testing::AssertionSuccess();
}

class ProgramE2e : public ::testing::Test {
protected:
    TempMachine machine{standard_toml()};
    TempDir work;   // drive C: and the start directory
    std::unique_ptr<E2eSession> s;

    // Starts the program (the text title screen, or the picture) and gets past
    // the title to the MAIN MENU.
    void start(bool picture = false) {
        s = std::make_unique<E2eSession>(launch_on(machine, work, picture));
        ASSERT_TRUE(to_main_menu(*s));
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
    // Clicks (twice for a double click) just inside the first place the text
    // shows; false when it is not on the screen.
    bool click_on(std::string_view text, int clicks = 1) {
        const auto at = s->find_text(text);
        if (!at) return false;
        for (int i = 0; i < clicks; ++i) s->click(at->row, at->col + 1);
        return true;
    }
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
        write_test_files(folder, area_chain("IMG.BIO", 1, "System BIOS", SYSTEM_SIZE, data, "E2E image"));
    }
};

TEST_F(ProgramE2e, MainMenuHelpFollowsTheHighlightAndExitEndsWithZero) {
    start(true);   // the picture title screen: one key
    ASSERT_TRUE(s->wait_for_row(3, "  ╔═══════════════════ MAIN MENU ═══════════════════╗")) << s->dump();
    EXPECT_EQ(s->row_text(11), "  ╚═════════════════════════════════════════════════╝");
    EXPECT_EQ(s->row_text(0), std::string(33, ' ') + "Romwright R3.0");
    ASSERT_TRUE(see("<Enter> to verify a FLASH memory area")) << s->dump();
    // The highlight: the chosen line's colours differ from the others'.
    auto bar_on = [&](int row) { return s->cell(row, 6).bg != s->cell(row == 4 ? 6 : 4, 6).bg; };
    EXPECT_TRUE(bar_on(4)) << "no highlight on the first line";
    key(VTERM_KEY_DOWN);
    ASSERT_TRUE(see("<Enter> to save a FLASH memory area")) << s->dump();
    EXPECT_TRUE(s->wait_until([&] { return bar_on(6); })) << "the highlight did not follow";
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

TEST_F(ProgramE2e, SaveWritesAChainWithItsHeaders) {
    start();
    main_menu(1);
    ASSERT_TRUE(see("Save FLASH Area")) << s->dump();
    key(VTERM_KEY_ENTER);   // "Save System BIOS"
    ASSERT_TRUE(see("Enter the path and name of the file to receive saved FLASH data.")) << s->dump();
    EXPECT_TRUE(see("C:\\*.bio"));
    key(VTERM_KEY_END);
    key(VTERM_KEY_BACKSPACE, 10);
    type("SAVED.BIO");
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("Data Image Information")) << s->dump();
    EXPECT_TRUE(see("Number of Files:      2"));
    EXPECT_TRUE(see("  Next Filename:      SAVED.BI1"));
    type("Saved by e2e");
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s->wait_until([&] {
        return fs::exists(work.path + "/SAVED.BI1") && fs::file_size(work.path + "/SAVED.BI1") == 65664;
    })) << s->dump();
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("Please Wait"); })) << s->dump();

    const std::vector<uint8_t> area = flash("system.bin");
    ASSERT_EQ(area.size(), SYSTEM_SIZE);
    const char* names[] = {"SAVED.BIO", "SAVED.BI1"};
    for (uint32_t k = 0; k < 2; ++k) {
        std::vector<uint8_t> file = read_bytes(work.path + "/" + names[k]);
        ASSERT_EQ(file.size(), 128u + 65536u) << names[k];
        FlashFileHeader h;
        std::memcpy(&h, file.data(), 128);
        EXPECT_STREQ(h.title, "Saved by e2e");
        EXPECT_EQ(header_data_offset(h), k * 65536);
        EXPECT_EQ(header_data_length(h), 65536u);
        EXPECT_EQ(header_area_size(h), SYSTEM_SIZE);
        EXPECT_EQ(h.last_file != 0, k == 1) << names[k];
        EXPECT_EQ(std::string(h.next_file_name), k == 0 ? "SAVED.BI1" : "") << names[k];
        EXPECT_TRUE(std::equal(file.begin() + 128, file.end(), area.begin() + k * 65536)) << names[k];
    }
    menu_top(1);
    exit_program();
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
    // A double click on the file name chooses it, the list not having had the focus.
    auto line = s->find_text("│►IMG.BIO");
    ASSERT_TRUE(line.has_value()) << s->dump();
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
    write_test_files(work.path, area_chain("U.USR", 3, "User Area", USER_SIZE, image, "E2E image"));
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

// Save, Verify and Update with the mouse wherever a choice is made: MAIN MENU
// and area lines by double click, the path entry by a click, the dialogs'
// buttons, a file of the list by double click. Only the new name is typed.
TEST_F(ProgramE2e, SaveVerifyUpdateRoundTripByMouse) {
    start();
    const std::vector<uint8_t> image = pattern(SYSTEM_SIZE, 7);
    write_system_chain(work.path, image);
    const std::vector<uint8_t> before = flash("system.bin");

    ASSERT_TRUE(click_on("Save FLASH Memory Area", 2)) << s->dump();
    ASSERT_TRUE(see("Save System BIOS")) << s->dump();
    ASSERT_TRUE(click_on("Save System BIOS", 2)) << s->dump();
    ASSERT_TRUE(see("receive saved FLASH data")) << s->dump();
    const auto path = s->find_text("C:\\*.bio");
    ASSERT_TRUE(path) << s->dump();
    s->click(path->row, path->col + 8);   // just after the text
    key(VTERM_KEY_BACKSPACE, 10);
    type("MOUSE.BIO");
    ASSERT_TRUE(click_on("OK=Enter")) << s->dump();
    ASSERT_TRUE(see("Data Image Information")) << s->dump();
    ASSERT_TRUE(click_on("OK=Enter")) << s->dump();
    ASSERT_TRUE(s->wait_until([&] {
        return fs::exists(work.path + "/MOUSE.BI1") && fs::file_size(work.path + "/MOUSE.BI1") == 65664;
    })) << s->dump();
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("Please Wait"); })) << s->dump();
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 65536, read_bytes(work.path + "/MOUSE.BIO").begin() + 128));

    ASSERT_TRUE(click_on("Verify Flash Memory Area", 2)) << s->dump();
    ASSERT_TRUE(see("Verify System BIOS")) << s->dump();
    ASSERT_TRUE(click_on("Verify System BIOS", 2)) << s->dump();
    ASSERT_TRUE(see("MOUSE.BIO")) << s->dump();
    ASSERT_TRUE(click_on("MOUSE.BIO", 2)) << s->dump();
    ASSERT_TRUE(see("PASSED.")) << s->dump();
    ASSERT_TRUE(click_on("Continue")) << s->dump();
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("PASSED."); })) << s->dump();

    ASSERT_TRUE(click_on("Update FLASH Memory Area", 2)) << s->dump();
    ASSERT_TRUE(see("Update System BIOS")) << s->dump();
    ASSERT_TRUE(click_on("Update System BIOS", 2)) << s->dump();
    ASSERT_TRUE(see("IMG.BIO")) << s->dump();
    ASSERT_TRUE(click_on("IMG.BIO", 2)) << s->dump();
    ASSERT_TRUE(see("VERIFY IMAGE")) << s->dump();
    ASSERT_TRUE(click_on("Continue with programming")) << s->dump();
    ASSERT_TRUE(see("<ENTER> to Re-boot or press reset.")) << s->dump();
    ASSERT_TRUE(click_on("Continue")) << s->dump();
    ASSERT_TRUE(s->wait_exit()) << s->dump();
    EXPECT_EQ(s->exit_status(), (E2eExit{true, 0, 0}));
    EXPECT_EQ(s->restore_faults(), "");
    EXPECT_EQ(events().back(), "reset");
    EXPECT_EQ(flash("system.bin"), image);
}

TEST_F(ProgramE2e, EveryCancelComesBackToTheMainMenuWithNothingDone) {
    start();
    write_system_chain(work.path, pattern(SYSTEM_SIZE, 1));
    const std::vector<uint8_t> before = flash("system.bin");
    // Area menu: Esc only beeps; Up from the first line wraps to "Return to Main Menu".
    main_menu(0);
    ASSERT_TRUE(see("Verify FLASH Area")) << s->dump();
    const int bells = s->bells();
    key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s->wait_until([&] { return s->bells() > bells; }));
    key(VTERM_KEY_UP);
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("Verify FLASH Area"); })) << s->dump();
    // The open-file dialog: Esc is Cancel.
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("Verify FLASH Area"));
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("Enter Path\\Filename")) << s->dump();
    key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("Enter Path"); })) << s->dump();
    // VERIFY IMAGE: Tab stays on its buttons; Esc cancels before anything is erased.
    menu_top(0);
    key(VTERM_KEY_DOWN, 2);
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("Update FLASH Area"));
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("IMG.BIO"));
    key(VTERM_KEY_TAB);
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("VERIFY IMAGE")) << s->dump();
    key(VTERM_KEY_TAB);
    key(VTERM_KEY_TAB);
    key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("VERIFY IMAGE"); })) << s->dump();
    EXPECT_FALSE(logged("erase"));
    EXPECT_EQ(flash("system.bin"), before);
    // Save: Esc in the information dialog writes nothing.
    key(VTERM_KEY_UP);
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("Save FLASH Area"));
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("receive saved FLASH data")) << s->dump();
    key(VTERM_KEY_END);
    key(VTERM_KEY_BACKSPACE, 10);
    type("NOT.BIO");
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("Data Image Information")) << s->dump();
    key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("Data Image Information"); })) << s->dump();
    EXPECT_FALSE(fs::exists(work.path + "/NOT.BIO"));
    menu_top(1);
    exit_program();
}

// Names that cannot take a save are refused while the dialog stays open for
// another: one of the machine's own files (here its flash contents, reached
// through a drive mapped to the machine folder), a name whose following names
// do not fit a chain's header, and a folder. Nothing is written to the machine.
TEST_F(ProgramE2e, SaveRefusesNamesWithTheDialogStillOpen) {
    fs::create_directories(work.path + "/sv");
    E2eLaunch launch = launch_on(machine, work);
    launch.args.push_back("--drive=D:" + machine.folder());
    s = std::make_unique<E2eSession>(launch);
    ASSERT_TRUE(to_main_menu(*s));
    const std::vector<uint8_t> before = flash("system.bin");
    main_menu(1);
    ASSERT_TRUE(see("Save FLASH Area")) << s->dump();
    key(VTERM_KEY_ENTER);   // "Save System BIOS": two files
    const struct {
        const char* name;
        const char* word;   // a word of the message that only it shows
    } refused[] = {
        {"D:\\SYSTEM.BIN", "machine's"},
        {"averylongfilename.bio", "shorter"},
        {"C:\\sv\\", "directory."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(see("receive saved FLASH data")) << s->dump();
        key(VTERM_KEY_END);
        key(VTERM_KEY_BACKSPACE, 30);
        type(r.name);
        key(VTERM_KEY_ENTER);
        ASSERT_TRUE(see(r.word)) << s->dump();
        EXPECT_TRUE(see("ERROR"));
        key(VTERM_KEY_ENTER);
        ASSERT_TRUE(s->wait_until([&] { return !s->find_text(r.word); })) << s->dump();
        EXPECT_FALSE(s->find_text("Data Image Information").has_value());
    }
    // Another name goes on to the information dialog.
    ASSERT_TRUE(see("receive saved FLASH data")) << s->dump();
    key(VTERM_KEY_END);
    key(VTERM_KEY_BACKSPACE, 30);
    type("GOOD.BIO");
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("Data Image Information")) << s->dump();
    key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("Data Image Information"); })) << s->dump();
    EXPECT_EQ(flash("system.bin"), before);
    EXPECT_FALSE(fs::exists(work.path + "/GOOD.BIO"));
    menu_top(1);
    exit_program();
}

// Two Enters after a typed path: the first ends the dialog; the second was typed
// before VERIFY IMAGE showed and must not confirm it. Nothing is erased until
// the user answers what is on the screen.
TEST_F(ProgramE2e, KeysTypedAheadDoNotConfirmVerifyImage) {
    start();
    write_system_chain(work.path, pattern(SYSTEM_SIZE, 4));
    const std::vector<uint8_t> before = flash("system.bin");
    main_menu(2);
    ASSERT_TRUE(see("Update FLASH Area")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("Enter Path")) << s->dump();
    key(VTERM_KEY_DEL, 20);
    s->send_bytes("IMG.BIO\r\r");   // at once: the second Enter surely comes before the dialog
    ASSERT_TRUE(see("VERIFY IMAGE")) << s->dump();
    key(VTERM_KEY_ESCAPE);   // Cancel programming
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("VERIFY IMAGE"); })) << s->dump();
    EXPECT_FALSE(logged("erase"));
    EXPECT_EQ(flash("system.bin"), before);
    menu_top(2);
    exit_program();
}

TEST_F(ProgramE2e, FileDialogNavigation) {
    fs::create_directories(work.path + "/SUB");
    write_file(machine.file("A/RESCUE.BIO"), "x");
    start();
    write_system_chain(work.path + "/SUB", flash("system.bin"));
    main_menu(0);
    ASSERT_TRUE(see("Verify FLASH Area"));
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("C:\\*.bio")) << s->dump();
    key(VTERM_KEY_TAB, 2);   // the directory list: [SUB], then the drive lines
    ASSERT_TRUE(see("[SUB]")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("C:\\SUB\\*.bio")) << s->dump();
    EXPECT_TRUE(see("[..]"));
    EXPECT_TRUE(see("IMG.BIO"));
    key(VTERM_KEY_DOWN);     // [..]
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("C:\\SUB"); })) << s->dump();
    // The list keeps its line, which at the root is the A: line; with the
    // diskette's folder there it lists the diskette.
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("A:\\*.bio")) << s->dump();
    EXPECT_TRUE(see("RESCUE.BIO"));
    key(VTERM_KEY_ENTER);    // [-C-]
    ASSERT_TRUE(see("C:\\*.bio")) << s->dump();
    // Without it: the not-ready message, and the dialog stays usable.
    fs::remove_all(machine.file("A"));
    key(VTERM_KEY_DOWN);
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("The specified disk is not ready. Either")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("A:\\*.bio")) << s->dump();
    // A typed drive that is not mapped: a message, the dialog stays.
    s->type_key(VTERM_KEY_TAB, VTERM_MOD_SHIFT);   // the file list
    s->type_key(VTERM_KEY_TAB, VTERM_MOD_SHIFT);   // the path entry
    key(VTERM_KEY_END);
    key(VTERM_KEY_BACKSPACE, 10);
    type("Q:\\X.BIO");
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("The specified disk is not ready")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("not ready"); })) << s->dump();
    // A relative path that would grow past what the dialog holds once its
    // drive and directory are put in front: a message, the dialog stays.
    key(VTERM_KEY_END);
    key(VTERM_KEY_BACKSPACE, 10);
    type("*" + std::string(1021, 'x'));
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("The specified path is too long.")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s->wait_until([&] { return !s->find_text("too long"); })) << s->dump();
    // A typed wildcard lists what it finds; a typed full path ends the dialog.
    key(VTERM_KEY_HOME);
    key(VTERM_KEY_DEL, 1100);
    type("C:\\SUB\\*.bi?");
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("IMG.BI1")) << s->dump();
    key(VTERM_KEY_HOME);
    key(VTERM_KEY_DEL, 20);
    type("C:\\SUB\\IMG.BIO");
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("PASSED.")) << s->dump();
    key(VTERM_KEY_ENTER);
    exit_program();
}

// The file list answers the name on the chosen line: a file renamed since the
// listing cannot be located, and no other file is taken in its place.
TEST_F(ProgramE2e, AFileRenamedSinceTheListingCannotBeLocated) {
    start();
    write_system_chain(work.path, flash("system.bin"));
    fs::copy_file(work.path + "/IMG.BIO", work.path + "/A.BIO");
    main_menu(0);
    ASSERT_TRUE(see("Verify FLASH Area")) << s->dump();
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("│►A.BIO")) << s->dump();
    fs::rename(work.path + "/A.BIO", work.path + "/Z.BIO");
    key(VTERM_KEY_TAB);     // to the file list, its first line
    key(VTERM_KEY_ENTER);
    ASSERT_TRUE(see("The specified file cannot be located")) << s->dump();
    key(VTERM_KEY_ENTER);
    exit_program();
}

// From the title screen through MAIN MENU, Update, the area line `downs` below
// the first and the file typed in the path entry, to VERIFY IMAGE answered
// with "Continue with programming".
testing::AssertionResult start_update(E2eSession& s, int downs, const std::string& file) {
    auto failed = [&](const char* step) { return testing::AssertionFailure() << step << "\n" << s.dump(); };
    if (testing::AssertionResult menu = to_main_menu(s); !menu) return menu;
    s.type_key(VTERM_KEY_UP);
    s.type_key(VTERM_KEY_UP);
    s.type_key(VTERM_KEY_ENTER);   // Update
    if (!s.wait_for_text("Update FLASH Area")) return failed("no area menu");
    for (int i = 0; i < downs; ++i) s.type_key(VTERM_KEY_DOWN);
    s.type_key(VTERM_KEY_ENTER);
    if (!s.wait_for_text("Enter Path")) return failed("no file dialog");
    for (int i = 0; i < 20; ++i) s.type_key(VTERM_KEY_DEL);   // the pattern
    s.type_text(file);
    s.type_key(VTERM_KEY_ENTER);
    if (!s.wait_for_text("VERIFY IMAGE")) return failed("no VERIFY IMAGE");
    s.type_key(VTERM_KEY_ENTER);
    return testing::AssertionSuccess();
}

// A slow erase: the "** Please Wait **" window, and after two seconds the busy
// indicator, while the machine works.
TEST(ProgramE2eSlow, LongEraseShowsTheWaitWindowAndTheBusyIndicator) {
    TempMachine machine(standard_toml("", "[bios]\nroutine_size = 2048\nreserve_kb = 0\n"
                                          "pre_reset_call = false\nerase_ms = 3000\n"));
    TempDir work;
    const std::vector<uint8_t> image = pattern(USER_SIZE, 3);
    write_test_files(work.path, area_chain("U.USR", 3, "User Area", USER_SIZE, image, "E2E image"));
    E2eSession s(launch_on(machine, work));
    ASSERT_TRUE(start_update(s, 1, "U.USR"));
    ASSERT_TRUE(s.wait_for_text("** Please Wait **")) << s.dump();
    ASSERT_TRUE(s.wait_for_text("Working")) << s.dump();
    ASSERT_TRUE(s.wait_for_text("<ENTER> to return to the Main Menu.")) << s.dump();
    EXPECT_FALSE(s.find_text("Working").has_value());
    s.type_key(VTERM_KEY_ENTER);
}

// An Enter pressed while the wait window shows is not the answer to the
// failure reported after it: the message stays until a key typed once it shows.
// (A Down there is not the MAIN MENU's either: the highlight stays on Update.)
TEST(ProgramE2eSlow, AnEnterTypedDuringTheWaitDoesNotDismissTheFailure) {
    TempMachine machine(standard_toml("", "[bios]\nroutine_size = 2048\nreserve_kb = 0\n"
                                          "pre_reset_call = false\nerase_ms = 2000\n"
                                          "[faults]\nprogram_result = 1\n"));
    TempDir work;
    const std::vector<uint8_t> image = pattern(SYSTEM_SIZE, 6);
    write_test_files(work.path, area_chain("IMG.BIO", 1, "System BIOS", SYSTEM_SIZE, image, "E2E image"));
    E2eSession s(launch_on(machine, work));
    ASSERT_TRUE(start_update(s, 0, "IMG.BIO"));
    ASSERT_TRUE(s.wait_for_text("** Please Wait **")) << s.dump();
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_for_text("The re-programming of FLASH memory")) << s.dump();
    s.type_key(VTERM_KEY_DOWN);
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_until([&] { return !s.find_text("re-programming"); })) << s.dump();
    ASSERT_TRUE(s.wait_for_text("<Enter> to Update a FLASH memory area")) << s.dump();
    s.type_key(VTERM_KEY_DOWN);    // Exit
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
}

// An update whose writes a signal from outside meets (interactive: a hang-up,
// the terminal closed, or another signal whose default ends the process;
// unattended: a kill), for the two tests below.
struct SignalCase {
    const char* what;
    bool automatic;
    int signal;
};
const SignalCase SIGNAL_CASES[] = {
    {"interactive, hang-up", false, SIGHUP},       {"unattended, terminate", true, SIGTERM},
    {"interactive, user signal 1", false, SIGUSR1}, {"interactive, timer", false, SIGALRM},
    {"unattended, user signal 2", true, SIGUSR2},   {"interactive, broken pipe", false, SIGPIPE},
};

// The two files of a system area image: the unattended update's recovery file
// on the diskette, or BIOS.REC in work for the interactive one.
void write_recovery_chain(const SignalCase& c, const TempMachine& machine, const TempDir& work,
                          const std::vector<uint8_t>& image) {
    const std::string folder = c.automatic ? machine.file("A") : work.path;
    write_test_files(folder, area_chain("BIOS.REC", 1, "System BIOS", SYSTEM_SIZE, image, "E2E image"));
}

// A hang-up (the terminal closed), a kill or another signal from outside that
// comes once the update has begun to write waits for the last write: the run
// then ends by that signal with the terminal given back, and the area holds the
// whole image instead of being left erased.
TEST(ProgramE2eSlow, ASignalDuringTheWritesWaitsForTheLastOne) {
    for (const SignalCase& c : SIGNAL_CASES) {
        SCOPED_TRACE(c.what);
        // Programming the 128 KB area takes about 3 s after the erase.
        TempMachine machine(standard_toml(c.automatic ? "automatic_request = 1\n" : "",
                                          "[bios]\nroutine_size = 2048\nreserve_kb = 0\n"
                                          "pre_reset_call = false\nprogram_ms_per_kb = 24\n"));
        TempDir work;
        const std::vector<uint8_t> image = pattern(SYSTEM_SIZE, 11);
        write_recovery_chain(c, machine, work, image);
        // The picture title screen: its drawing may leave a library's helper
        // thread running, which must not take the signal either.
        E2eSession s(launch_on(machine, work, true));
        if (!c.automatic) {
            ASSERT_TRUE(start_update(s, 0, "BIOS.REC"));
        }
        // The area is erased, its programming under way.
        const std::string log = machine.file("events.log");
        ASSERT_TRUE(s.wait_until([&] { return read_file(log).find("erase area=1 result=0") != std::string::npos; }))
            << s.dump();
        s.send_signal(c.signal);
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_status(), (E2eExit{false, 0, c.signal}));
        EXPECT_TRUE(read_bytes(machine.file("system.bin")) == image) << "the area does not hold the image";
        EXPECT_EQ(s.restore_faults(), "");
    }
}

// Once a failure is reported the hold is over: the message, or the endless
// alarm of the unattended update, still ends with a hang-up, a kill or another
// signal from outside.
TEST(ProgramE2eSlow, AFailedEraseCanStillBeEndedBySignal) {
    for (const SignalCase& c : SIGNAL_CASES) {
        SCOPED_TRACE(c.what);
        TempMachine machine(
            standard_toml(c.automatic ? "automatic_request = 1\n" : "", "[faults]\nerase_result = 1\n"));
        TempDir work;
        write_recovery_chain(c, machine, work, pattern(SYSTEM_SIZE, 12));
        E2eSession s(launch_on(machine, work));
        if (!c.automatic) {
            ASSERT_TRUE(start_update(s, 0, "BIOS.REC"));
            ASSERT_TRUE(s.wait_for_text("The erasure of the FLASH memory failed")) << s.dump();
        } else {
            const std::string log = machine.file("events.log");
            ASSERT_TRUE(s.wait_until([&] { return read_file(log).find("alarm") != std::string::npos; }))
                << s.dump();
        }
        s.send_signal(c.signal);
        ASSERT_TRUE(s.wait_exit(std::chrono::milliseconds(3000))) << s.dump();
        EXPECT_EQ(s.exit_status(), (E2eExit{false, 0, c.signal}));
        EXPECT_EQ(s.restore_faults(), "");
    }
}

// Two programs on one machine folder would erase and program the same flash in
// turns. The second is refused with one line naming the folder and the first
// one's process id, status 1, also when the machine asks for the unattended
// update (no alarm: nothing was tried). The lock goes with the process: once the
// first is killed, the machine is free again.
TEST(ProgramE2eLock, ASecondProgramOnTheSameMachineIsRefused) {
    TempMachine machine(standard_toml());
    TempDir work;
    E2eSession first(launch_on(machine, work));
    ASSERT_TRUE(to_main_menu(first));
    const std::string in_use = machine.folder() + ": the machine is in use by process " +
                               std::to_string(first.pid()) + " (it holds romwright.lock)\n";
    for (const char* system_extra : {"", "automatic_request = 1\n"}) {
        SCOPED_TRACE(system_extra);
        write_file(machine.file("machine.toml"), standard_toml(system_extra));
        const ProgramRun second = run_program({"--machine=" + machine.folder()}, work.path, "", "", 5000);
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.out, in_use);
    }
    EXPECT_EQ(read_file(machine.file("events.log")), "") << "the second program worked on the machine";

    first.send_signal(SIGKILL);
    ASSERT_TRUE(first.wait_exit()) << first.dump();
    write_file(machine.file("machine.toml"), standard_toml());
    const ProgramRun third = run_program({"--machine=" + machine.folder()}, work.path);
    EXPECT_EQ(third.status, 1);
    EXPECT_EQ(third.out,
              "romwright: the interactive run needs a terminal: standard input is not one and "
              "/dev/tty cannot be opened\n");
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
    ASSERT_TRUE(to_main_menu(s));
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
