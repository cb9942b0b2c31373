// The splash: which screen is shown for which terminal, options and picture
// file, where the picture is looked for, what the picture and the text title
// screen put on a terminal (read back through libvterm), and the key wait's
// view of terminal replies.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "screens/pcx_image.h"
#include "screens/splash_lookup.h"
#include "screens/splash_render.h"
#include "screens/splash_screen.h"
#include "support/temp_machine.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/backend/terminal_reset.h"
#include "toolkit/terminal/input/keyboard.h"
#include "vterm_screen.h"

namespace {

std::vector<uint8_t> built_picture() { return read_bytes(ROMWRIGHT_SPLASH_PICTURE); }

SplashTerminal xterm() {
    SplashTerminal term;
    term.tty = true;
    term.env = {"TERM=xterm-256color", "HOME=/nowhere"};
    term.utf8 = true;
    term.columns = 80;
    term.rows = 25;
    return term;
}

TEST(SplashPlan, PictureOrTextTitleScreen) {
    TempDir good, missing, corrupt, garbage;
    write_bytes(good.path + "/zuzez30.pcx", built_picture());
    std::vector<uint8_t> cut = built_picture();
    cut.resize(cut.size() / 2);
    write_bytes(corrupt.path + "/zuzez30.pcx", cut);
    write_file(garbage.path + "/zuzez30.pcx", "not a picture at all\n");

    auto with = [](auto change) {
        SplashTerminal term = xterm();
        change(term);
        return term;
    };
    struct Case {
        const char* name;
        uint16_t options;
        SplashTerminal term;
        std::string folder;
        SplashWay way;
        SplashGraphics graphics;
    };
    const Case cases[] = {
        {"block symbols", 0, xterm(), good.path, SplashWay::PICTURE, SplashGraphics::SYMBOLS},
        {"kitty images", 0, with([](SplashTerminal& t) { t.env = {"TERM=xterm-kitty"}; }),
         good.path, SplashWay::PICTURE, SplashGraphics::KITTY},
        {"sixels", 0, with([](SplashTerminal& t) { t.env = {"TERM=foot"}; }), good.path,
         SplashWay::PICTURE, SplashGraphics::SIXEL},
        {"kitty images need no UTF-8",
         0, with([](SplashTerminal& t) { t.env = {"TERM=xterm-kitty"}; t.utf8 = false; }),
         good.path, SplashWay::PICTURE, SplashGraphics::KITTY},
        {"other display options", 0x0E, xterm(), good.path, SplashWay::PICTURE,
         SplashGraphics::SYMBOLS},
        {"/m", 0x01, xterm(), good.path, SplashWay::TEXT_MONOCHROME, SplashGraphics::SYMBOLS},
        {"/m with the others", 0x0F, xterm(), good.path, SplashWay::TEXT_MONOCHROME,
         SplashGraphics::SYMBOLS},
        {"not a terminal", 0, with([](SplashTerminal& t) { t.tty = false; }), good.path,
         SplashWay::TEXT_NO_TERMINAL, SplashGraphics::SYMBOLS},
        {"no picture", 0, xterm(), missing.path, SplashWay::TEXT_NO_PICTURE,
         SplashGraphics::SYMBOLS},
        {"picture cut in half", 0, xterm(), corrupt.path, SplashWay::TEXT_BAD_PICTURE,
         SplashGraphics::SYMBOLS},
        {"not a picture", 0, xterm(), garbage.path, SplashWay::TEXT_BAD_PICTURE,
         SplashGraphics::SYMBOLS},
        {"block symbols without UTF-8", 0, with([](SplashTerminal& t) { t.utf8 = false; }),
         good.path, SplashWay::TEXT_NO_GRAPHICS, SplashGraphics::SYMBOLS},
        {"dumb terminal", 0, with([](SplashTerminal& t) { t.env = {"TERM=dumb"}; }), good.path,
         SplashWay::TEXT_NO_GRAPHICS, SplashGraphics::SYMBOLS},
        {"no $TERM", 0, with([](SplashTerminal& t) { t.env = {"HOME=/"}; }), good.path,
         SplashWay::TEXT_NO_GRAPHICS, SplashGraphics::SYMBOLS},
        {"one row", 0, with([](SplashTerminal& t) { t.rows = 1; }), good.path,
         SplashWay::TEXT_NO_GRAPHICS, SplashGraphics::SYMBOLS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplashPlan plan = splash_plan(c.options, c.term, c.folder, {});
        EXPECT_EQ(int(plan.way), int(c.way));
        EXPECT_EQ(int(plan.graphics), int(c.graphics));
        if (c.way == SplashWay::PICTURE) {
            // The terminal layer owns the screen switch and clears before the picture;
            // the picture starts by placing the cursor at its top left corner.
            ASSERT_EQ(plan.show.rfind("\x1b[", 0), 0u);
            const size_t placed = plan.show.find_first_not_of("0123456789;", 2);
            ASSERT_NE(placed, std::string::npos);
            EXPECT_EQ(plan.show[placed], 'H');
            EXPECT_GT(plan.show.size(), placed + 1) << "nothing drawn after the placement";
            EXPECT_EQ(plan.show.find("\x1b[?1049"), std::string::npos);
            EXPECT_EQ(plan.show.find('\n'), std::string::npos);
            EXPECT_EQ(plan.hide.substr(plan.hide.size() - 4), "\x1b[2J");
        } else {
            EXPECT_TRUE(plan.show.empty());
        }
    }
}

TEST(SplashPlan, EachGraphicsSendsItsOwnKindOfPicture) {
    TempDir folder;
    write_bytes(folder.path + "/zuzez30.pcx", built_picture());
    SplashTerminal kitty = xterm();
    kitty.env = {"TERM=xterm-kitty"};
    SplashPlan plan = splash_plan(0, kitty, folder.path, {});
    EXPECT_NE(plan.show.find("\x1b_G"), std::string::npos);
    EXPECT_EQ(plan.hide, "\x1b_Ga=d\x1b\\\x1b[2J");   // the image goes with the screen

    SplashTerminal foot = xterm();
    foot.env = {"TERM=foot"};
    plan = splash_plan(0, foot, folder.path, {});
    EXPECT_NE(plan.show.find("\x1bP"), std::string::npos);
    EXPECT_EQ(plan.hide, "\x1b[2J");
}

// The plan worked out in a child process and handed back is the plan worked
// out here, for each way and each kind of graphics.
TEST(SplashPlan, MadeApartTheSameAsHere) {
    TempDir good, missing, garbage;
    write_bytes(good.path + "/zuzez30.pcx", built_picture());
    write_file(garbage.path + "/zuzez30.pcx", "not a picture at all\n");
    SplashTerminal kitty = xterm();
    kitty.env = {"TERM=xterm-kitty"};
    SplashTerminal foot = xterm();
    foot.env = {"TERM=foot"};
    struct Case {
        const char* name;
        uint16_t options;
        SplashTerminal term;
        std::string folder;
    };
    const Case cases[] = {
        {"block symbols", 0, xterm(), good.path},
        {"kitty images", 0, kitty, good.path},
        {"sixels", 0, foot, good.path},
        {"/m", 0x01, xterm(), good.path},
        {"no picture", 0, xterm(), missing.path},
        {"not a picture", 0, xterm(), garbage.path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplashPlan here = splash_plan(c.options, c.term, c.folder, {});
        SplashPlan apart = splash_plan_apart(c.options, c.term, c.folder, {});
        EXPECT_EQ(int(apart.way), int(here.way));
        EXPECT_EQ(int(apart.graphics), int(here.graphics));
        EXPECT_EQ(apart.picture, here.picture);
        EXPECT_EQ(apart.show, here.show);
        EXPECT_EQ(apart.hide, here.hide);
    }
}

TEST(SplashLookup, CurrentFolderFirstInAnyCaseThenTheDataFolders) {
    TempDir current, data1, data2, empty;
    write_file(data1.path + "/zuzez30.pcx", "1");
    write_file(data2.path + "/zuzez30.pcx", "2");
    EXPECT_EQ(splash_find_picture(empty.path, {data1.path, data2.path}), data1.path + "/zuzez30.pcx");
    EXPECT_EQ(splash_find_picture(empty.path, {empty.path, data2.path}), data2.path + "/zuzez30.pcx");
    EXPECT_EQ(splash_find_picture(empty.path, {}), "");
    write_file(current.path + "/ZuZeZ30.PCX", "c");
    EXPECT_EQ(splash_find_picture(current.path, {data1.path}), current.path + "/ZuZeZ30.PCX");
    write_file(current.path + "/zuzez30.pcx", "exact");
    EXPECT_EQ(splash_find_picture(current.path, {data1.path}), current.path + "/zuzez30.pcx");
    // A folder of that name is no picture.
    mkdir((empty.path + "/ZUZEZ30.PCX").c_str(), 0700);
    EXPECT_EQ(splash_find_picture(empty.path, {data2.path}), data2.path + "/zuzez30.pcx");

    // The found file is what the plan decodes: a bad one in the current folder
    // hides a good one in a data folder.
    TempDir good;
    write_bytes(good.path + "/zuzez30.pcx", built_picture());
    SplashPlan plan = splash_plan(0, xterm(), current.path, {good.path});
    EXPECT_EQ(int(plan.way), int(SplashWay::TEXT_BAD_PICTURE));
    EXPECT_EQ(plan.picture, current.path + "/zuzez30.pcx");
    plan = splash_plan(0, xterm(), empty.path, {good.path});
    EXPECT_EQ(int(plan.way), int(SplashWay::PICTURE));
    EXPECT_EQ(plan.picture, good.path + "/zuzez30.pcx");
}

// Where the picture is found for a program installed under a prefix, run from
// its build folder, or started in a folder that holds a picture of its own:
// each case lays out files under a fresh folder and names the one found.
TEST(SplashLookup, OrderOfTheCurrentFolderTheInstalledAndTheBuildLayout) {
    const std::string installed = std::string("prefix/bin/") + SPLASH_DATA_FROM_PROGRAM + "/zuzez30.pcx";
    struct Case {
        const char* name;
        const char* program;              // the program's path under the folder
        std::vector<std::string> files;   // pictures (a trailing / makes a folder of that name)
        std::string found;                // "" for none
    };
    const Case cases[] = {
        {"installed", "prefix/bin/romwright", {installed}, installed},
        {"build tree", "build/romwright", {"build/share/romwright/zuzez30.pcx"},
         "build/share/romwright/zuzez30.pcx"},
        {"current folder before the installed one", "prefix/bin/romwright",
         {installed, "cwd/zuzez30.pcx"}, "cwd/zuzez30.pcx"},
        {"current folder before the build tree", "build/romwright",
         {"build/share/romwright/zuzez30.pcx", "cwd/ZUZEZ30.PCX"}, "cwd/ZUZEZ30.PCX"},
        {"installed before share/ beside the program", "prefix/bin/romwright",
         {installed, "prefix/bin/share/romwright/zuzez30.pcx"}, installed},
        {"a folder of the name is no picture", "build/romwright",
         {"cwd/zuzez30.pcx/", "build/share/romwright/zuzez30.pcx"}, "build/share/romwright/zuzez30.pcx"},
        {"none anywhere", "prefix/bin/romwright", {"prefix/share/other.pcx"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        std::filesystem::create_directories(root.path + "/cwd");
        for (const std::string& f : c.files) {
            std::filesystem::path p = root.path + "/" + f;
            if (f.back() == '/') {
                std::filesystem::create_directories(p);
            } else {
                std::filesystem::create_directories(p.parent_path());
                write_file(p, f);
            }
        }
        std::string program = root.path + "/" + c.program;
        std::filesystem::create_directories(std::filesystem::path(program).parent_path());
        std::string got = splash_find_picture(root.path + "/cwd", splash_data_folders_of(program));
        if (c.found.empty()) {
            EXPECT_EQ(got, "");
        } else {
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(std::filesystem::canonical(got), std::filesystem::canonical(root.path + "/" + c.found));
        }
    }
}

TEST(SplashLookup, DataFoldersLieBesideTheProgram) {
    std::vector<std::string> folders = splash_data_folders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].substr(folders[0].size() - 19), "/../share/romwright");
    EXPECT_EQ(folders[1].substr(folders[1].size() - 16), "/share/romwright");
    // This test runs from the build folder's tests/, so the installed form
    // (../share/romwright) reaches the picture the build drew; the program,
    // one level up, reaches it through the second form.
    TempDir empty;
    std::string found = splash_find_picture(empty.path, folders);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(read_bytes(found), built_picture());
}

TEST(SplashLookup, FilesTooLargeOrMissingAreNotRead) {
    TempDir folder;
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(splash_read_file(folder.path + "/none.pcx", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(splash_read_file(folder.path, bytes));   // a folder
    std::string big = folder.path + "/big.pcx";
    std::FILE* f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, long(SPLASH_FILE_MAX), SEEK_SET);
    std::fputc(0, f);
    std::fclose(f);
    EXPECT_FALSE(splash_read_file(big, bytes));
    write_file(folder.path + "/small.pcx", "abc");
    ASSERT_TRUE(splash_read_file(folder.path + "/small.pcx", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
}

// Block symbols at 80 x 25: the 4:3 picture with cells twice as high as wide is
// 64 columns by 24 rows, centred, the last row left free.
TEST(SplashRender, SymbolsFillTheCentreOfTheScreen) {
    std::vector<uint8_t> file = built_picture();
    PcxImage image;
    ASSERT_EQ(pcx_decode(file.data(), file.size(), image), PcxStatus::OK);
    SplashTerminal term = xterm();
    std::string bytes = splash_render(image, term, SplashGraphics::SYMBOLS);
    ASSERT_FALSE(bytes.empty());
    VtermScreen screen(25, 80);
    screen.feed(bytes);
    auto painted = [&](int row, int column) {
        VTermScreenCell c = screen.raw_cell(row, column);
        // chafa paints some cells as a blank in reverse video.
        return c.chars[0] > ' ' || !VTERM_COLOR_IS_DEFAULT_BG(&c.bg) ||
               (c.attrs.reverse && !VTERM_COLOR_IS_DEFAULT_FG(&c.fg));
    };
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const bool inside = row < 24 && column >= 8 && column < 72;
            ASSERT_EQ(painted(row, column), inside) << "row " << row << " column " << column;
        }
    }
}

TEST(SplashRender, PlacementAndTooSmallScreens) {
    EXPECT_EQ(splash_place("ab\ncd", 3, 5), "\x1b[3;5Hab\x1b[4;5Hcd");
    EXPECT_EQ(splash_place("", 1, 1), "\x1b[1;1H");
    PcxImage image;
    image.width = 2;
    image.height = 2;
    image.rgba.assign(16, 0x80);
    SplashTerminal term = xterm();
    term.columns = 1;
    EXPECT_EQ(splash_render(image, term, SplashGraphics::SYMBOLS), "");
    image.rgba.resize(12);   // fewer bytes than the size says
    EXPECT_EQ(splash_render(image, xterm(), SplashGraphics::SYMBOLS), "");
}

TEST(SplashRender, GraphicsFromTheEnvironment) {
    struct Case {
        std::vector<std::string> env;
        SplashGraphics graphics;
    };
    const Case cases[] = {
        {{"TERM=xterm-kitty"}, SplashGraphics::KITTY},
        {{"TERM=foot"}, SplashGraphics::SIXEL},
        {{"TERM=mlterm"}, SplashGraphics::SIXEL},
        {{"TERM=xterm-256color"}, SplashGraphics::SYMBOLS},
        {{"TERM=linux"}, SplashGraphics::SYMBOLS},
        {{}, SplashGraphics::SYMBOLS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.empty() ? "no environment" : c.env[0]);
        EXPECT_EQ(int(splash_graphics(c.env)), int(c.graphics));
    }
}

// The title picture waits through the terminal layer's key parser: what the
// terminal sends as a reply is no key; a lone Esc is one once its wait is over.
TEST(SplashKey, TerminalRepliesAreNotKeys) {
    struct Case {
        std::string input;
        bool key;
    };
    const Case cases[] = {
        {"a", true},   {"\r", true},  {"\x1b", true}, {"\x1b[A", true}, {"\x1b[15~", true},
        {"\x03", true}, {"", false},   {"\x1b_Gi=1;OK\x1b\\", false},
        {"\x1bP1$r0m\x1b\\", false}, {"\x1b]11;rgb:0/0/0\x07", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        terminal_reset();
        headless_push_bytes(c.input.data(), c.input.size());
        kbd_peek();
        headless_advance(1000);
        EXPECT_EQ(kbd_peek() != 0, c.key);
    }
    terminal_reset();
}

// The text title screen as a terminal shows it, and the terminal afterwards.
TEST(TextSplash, ScreenPictureAndOneCharacterRead) {
    char* written = nullptr;
    size_t written_size = 0;
    std::FILE* out = open_memstream(&written, &written_size);
    char typed[] = "\nnext";
    std::FILE* in = fmemopen(typed, sizeof typed - 1, "r");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    text_splash_on(out, in);
    EXPECT_EQ(std::fgetc(in), 'n');   // only the Enter was taken
    std::fclose(in);
    std::fclose(out);
    std::string bytes(written, written_size);
    std::free(written);
    const std::string screen_bytes = text_splash_screen();
    ASSERT_EQ(bytes, screen_bytes + text_splash_restore());

    VtermScreen term(25, 80);
    term.feed("$ romwright");
    term.feed(screen_bytes);
    std::vector<std::string> picture;
    for (int row = 0; row < 25; ++row) picture.push_back(term.row_text(row));
    std::vector<std::string> expected(25);
    expected[7] = std::string(26, ' ') + "Romwright";
    expected[9] = std::string(33, ' ') + "Release 3.0";
    expected[23] = std::string(30, ' ') + "<Enter> to continue";
    EXPECT_EQ(picture, expected);
    EXPECT_EQ(term.cursor().row, 0);
    EXPECT_EQ(term.cursor().col, 0);
    EXPECT_FALSE(term.modes().cursor_visible);

    term.feed(text_splash_restore());
    EXPECT_EQ(term.row_text(0), "$ romwright");
    EXPECT_EQ(term.row_text(7), "");
    EXPECT_TRUE(term.modes().cursor_visible);
}

TEST(TextSplash, EndOfInputEndsTheWait) {
    char* written = nullptr;
    size_t written_size = 0;
    std::FILE* out = open_memstream(&written, &written_size);
    std::FILE* in = std::fopen("/dev/null", "r");
    ASSERT_NE(in, nullptr);
    text_splash_on(out, in);
    std::fclose(in);
    std::fclose(out);
    EXPECT_EQ(std::string(written, written_size), text_splash_screen() + text_splash_restore());
    std::free(written);
}

}  // namespace
