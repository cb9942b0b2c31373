// The program's screens as pictures on the headless screen, as form_show
// leaves them: the MAIN MENU, message boxes, the wait window, the area menu, the
// image dialogs and the file dialog, with the background showing through the
// shadows ('.' background, 's' shadow, 'w' any colour of the window's scheme).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "screens/area_menu_form.h"
#include "screens/file_dialog_form.h"
#include "screens/image_forms.h"
#include "screens/main_menu.h"
#include "screens/message_form.h"
#include "screens/screen_messages.h"
#include "screens/screen_ops.h"
#include "screens/screens_state.h"
#include "support/forms_fixture.h"
#include "support/temp_machine.h"
#include "toolkit/forms/forms_state.h"

namespace fs = std::filesystem;

namespace {

// Each test starts on a screen filled by fill_background with attribute 0x17. window_legend maps
// that attribute to '.', so any cell a window leaves untouched reads as background.
class ScreenForms : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // The fill comes after the base class's set-up. Tests that open a new screen with
        // start_screen fill it again themselves.
        fill_background(0xB0, 0x17);
    }
    void TearDown() override {
        FormsTest::TearDown();
    }
};

// Every attribute of the scheme as 'w', the shadow 's', the background '.'.
std::map<uint8_t, char> window_legend(int scheme) {
    std::map<uint8_t, char> legend;
    // Every attribute of the scheme becomes 'w' first. The two assignments after the loop
    // overwrite, so if the scheme also uses 0x07 or 0x17, the shadow or background letter wins.
    for (auto& [attribute, letter] : scheme_legend(scheme)) legend.emplace(attribute, 'w');
    legend[0x07] = 's';
    legend[0x17] = '.';
    return legend;
}

// The text rows of a picture (window and the two columns right of it, then the
// row below) with their attribute rows filled in: 'w' for the window's own
// cells, 's' for the shadow, which is two columns wide on 25 rows and one on
// more (from the window's second row, and the row below but its first two
// columns), '.' for the background around it.
std::vector<PictureRow> boxed(const std::vector<std::string>& text, int shadow = 2) {
    std::vector<PictureRow> rows;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t width = 0;
        // Width counts code points, not bytes, because UTF-8 continuation bytes (10xxxxxx) are
        // skipped. A MAIN MENU row of 53 box-drawing and shade characters therefore counts 53,
        // though each character takes several bytes.
        for (size_t k = 0; k < text[i].size(); ++k)
            if ((static_cast<unsigned char>(text[i][k]) & 0xC0) != 0x80) ++width;
        // These are the two columns right of the window: shadow columns as 's', the rest '.'.
        // Shadow 2 gives "ss" and shadow 1 gives "s.". Both lengths come from unsigned
        // subtractions, so shadow must lie between 0 and 2 and the last row needs at least 4
        // characters.
        const std::string right = std::string(size_t(shadow), 's') + std::string(2 - size_t(shadow), '.');
        std::string attrs;
        // In the last row the first two columns stay background, then shadow runs to the end. For
        // the 53-wide MAIN MENU that is ".." + 49 's' + "ss". The top row has background to its
        // right; every other row is window, then shadow.
        if (i + 1 == text.size())
            attrs = ".." + std::string(width - 4, 's') + right;
        else if (i == 0)
            attrs = std::string(width - 2, 'w') + "..";
        else
            attrs = std::string(width - 2, 'w') + right;
        rows.emplace_back(text[i], attrs);
    }
    return rows;
}

TEST_F(ScreenForms, MainMenuIs51By9AtRow3Column2InScheme7) {
    ScreenFrame screen;
    main_menu_build(screen);
    // window_rect covers the window, its two shadow columns and the shadow row. So the 51 by 9
    // window is compared as 10 rows of 53 characters, and later tests take height - 1 and width -
    // 2 for the window alone.
    DumpRect r = window_rect(screen.main_menu);
    EXPECT_EQ(r.row, 3);
    EXPECT_EQ(r.column, 2);
    EXPECT_TRUE(screen_picture_is(r, boxed({
        "╔═══════════════════ MAIN MENU ═══════════════════╗░░",
        "║  Verify Flash Memory Area with a File           ║░░",
        "║                                                 ║░░",
        "║  Save FLASH Memory Area to a File               ║░░",
        "║                                                 ║░░",
        "║  Update FLASH Memory Area from a File           ║░░",
        "║                                                 ║░░",
        "║  Exit Program                                   ║░░",
        "╚═════════════════════════════════════════════════╝░░",
        "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    }), window_legend(7)));
}

TEST_F(ScreenForms, ErrorBoxEndsTwoRowsAboveTheBottom) {
    // Above 25 rows the shadow is one column wide, so the picture is built with shadow 1 for 43
    // and 50 rows.
    for (int rows : {25, 43, 50}) {
        start_screen(rows);
        // start_screen gives a fresh screen, so the background fill from SetUp is redone before
        // each box opens.
        fill_background(0xB0, 0x17);
        MessageBoxForm box;
        int16_t h = message_box_open(&box, 2, "display error");
        // On 25 rows the box's last row must be 22. The box has 5 rows and the rect adds the
        // shadow row (height 6), so r.row comes out as 18.
        DumpRect r = window_rect(h);
        EXPECT_EQ(r.row + r.height - 2, rows - 3) << rows;   // the box's last row
        EXPECT_TRUE(screen_picture_is(r, boxed({
            "╔═════ ERROR ══════╗░░",
            "║display error     ║░░",
            "║──────────────────║░░",
            "║ ►Continue◄       ║░░",
            "╚══════════════════╝░░",
            "░░░░░░░░░░░░░░░░░░░░░░",
        }, rows == 25 ? 2 : 1), window_legend(4))) << rows;
        // The box is destroyed each round, so the next screen size starts with no box open.
        form_destroy(h);
    }
}

TEST_F(ScreenForms, MessageKindsPickTitleAndBox) {
    struct Case {
        int16_t kind;
        const char* title_row;
        int scheme;
    };
    // Kinds 0, 1 and 2 each choose their own title and scheme. Kind 9, outside those three, is
    // drawn like kind 2: an ERROR box in scheme 4.
    const Case cases[] = {
        {0, "╔════ Message ═════╗", 7},
        {1, "╔════ Warning ═════╗", 5},
        {2, "╔═════ ERROR ══════╗", 4},
        {9, "╔═════ ERROR ══════╗", 4},
    };
    for (const Case& c : cases) {
        MessageBoxForm box;
        int16_t h = message_box_open(&box, c.kind, "short text");
        DumpRect r = window_rect(h);
        // The rect is narrowed to the window's title row: one row, and 20 columns without the
        // shadow's two, which is the width of each title_row string.
        r.height = 1;
        r.width -= 2;
        EXPECT_TRUE(screen_text_is({c.title_row}, r)) << c.kind;
        EXPECT_TRUE(screen_attrs_are({std::string(20, 'w')}, window_legend(c.scheme), r)) << c.kind;
        form_destroy(h);
    }
}

TEST_F(ScreenForms, WaitWindowIs22ColumnsAndClosesOnce) {
    WaitWindow wait;
    // Closing with no window open must change nothing. The second wait_open must not add a window,
    // which a live_count of 1 confirms.
    wait_close(wait);   // none open: nothing happens
    wait_open(wait);
    wait_open(wait);    // one window at a time
    EXPECT_EQ(g_forms.live_count, 1);
    EXPECT_TRUE(screen_picture_is(window_rect(wait.handle), boxed({
        "╔════════════════════╗░░",
        "║                    ║░░",
        "║ ** Please Wait **  ║░░",
        "║                    ║░░",
        "╚════════════════════╝░░",
        "░░░░░░░░░░░░░░░░░░░░░░░░",
    }), window_legend(7)));
    // The rect is taken before closing, while wait.handle still names the open window.
    const DumpRect r = window_rect(wait.handle);
    wait_close(wait);
    // A second close leaves live_count at 0.
    wait_close(wait);
    EXPECT_EQ(g_forms.live_count, 0);
    std::string row;
    // After the close, every cell the window and its shadow covered must show the background
    // again, ░ with '.' attributes.
    for (int i = 0; i < r.width; ++i) row += "░";
    EXPECT_TRUE(screen_picture_is(r, std::vector<PictureRow>(size_t(r.height), {row, std::string(size_t(r.width), '.')}),
                                  window_legend(7)));
}

TEST_F(ScreenForms, AreaMenuOverTheMainMenu) {
    ScreenFrame screen;
    main_menu_build(screen);
    // The second name fills 24 characters and still fits inside the 51-column window.
    AreaRecord areas[2] = {{1, 1024, 1, 1, 1, "System BIOS"},
                           {3, 1024, 1, 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWX"}};   // 24 characters
    AreaMenuForm form;
    // Filling for AREA_FOR_UPDATE gives each area line the "Update " prefix. The title comes from
    // area_menu_title for the same mode.
    area_menu_fill(&form, 2, areas, AREA_FOR_UPDATE);
    int16_t h = form_create(WIN_DIALOG, FORM_OPT_PINNED_HELP, area_menu_title(AREA_FOR_UPDATE),
                            &form.section, nullptr);
    // form_show must return 0 before the window's place and contents are read.
    ASSERT_EQ(form_show(h), 0);
    DumpRect r = window_rect(h);
    EXPECT_EQ(r.row, 5);
    EXPECT_EQ(r.column, 5);
    // Only the title row is compared with attributes, in scheme 1; the six rows below are checked
    // as text only.
    EXPECT_TRUE(screen_picture_is({r.row, r.column, 1, 51},
                                  {{"╔═══════════════ Update FLASH Area ═══════════════╗",
                                    std::string(51, 'w')}},
                                  window_legend(1)));
    EXPECT_TRUE(screen_text_is({
        "║  Update System BIOS                             ║",
        "║                                                 ║",
        "║  Update ABCDEFGHIJKLMNOPQRSTUVWX                ║",
        "║                                                 ║",
        "║  Return to Main Menu                            ║",
        "╚═════════════════════════════════════════════════╝",
    }, {r.row + 1, r.column, 6, 51}));

    // Answers: an area's index, n + 1 for "Return to Main Menu", 0 for no line.
    RunResult result{};
    // With n = 2 areas, lines[2] is the return line and gives 3. A result with no item gives 0,
    // the same value as lines[0].
    const std::pair<ItemDesc*, int16_t> answers[] = {
        {&form.lines[0], 0}, {&form.lines[1], 1}, {&form.lines[2], 3}, {nullptr, 0}};
    for (auto& [item, answer] : answers) {
        result.item = item;
        EXPECT_EQ(area_menu_answer(form, result), answer);
    }
    // Mode 7, none of the named modes, falls back to the update title.
    const std::pair<int16_t, const char*> titles[] = {
        {AREA_FOR_VERIFY, "Verify FLASH Area"}, {AREA_FOR_SAVE, "Save FLASH Area"}, {7, "Update FLASH Area"}};
    for (auto& [mode, title] : titles) EXPECT_STREQ(area_menu_title(mode), title);
}

TEST_F(ScreenForms, VerifyImageShowsTheHeaderFieldsWithinTheirBytes) {
    FlashFileHeader header{};
    std::strcpy(header.title, "Test image");
    // The timestamp fills all 16 bytes with no terminator, and the screen must still show all 16.
    std::memcpy(header.timestamp, "01/02/03-04:05ab", 16);          // all 16 bytes used
    // Only 16 of the literal's 17 characters are copied, so the field has no terminator. The form
    // must show those 16 bytes, RESERVED-RESERVE, and nothing past them.
    std::memcpy(header.bios_reserved, "RESERVED-RESERVED", 16);     // no terminator
    VerifyImageForm form;
    verify_image_fill(&form, header);
    int16_t h = verify_image_open(&form);
    DumpRect r = window_rect(h);
    // Height - 1 and width - 2 drop the shadow row and columns, so only the window's own text is
    // compared.
    EXPECT_TRUE(screen_text_is({
        "╔══════════════════════════════ VERIFY IMAGE ══════════════════════════════╗",
        "║The following FLASH Data File has been successfully loaded. If this is    ║",
        "║the correct file for loading into FLASH Memory then <CONTINUE>.           ║",
        "║                                                                          ║",
        "║WARNING:  Continuing will destroy the current contents of this FLASH      ║",
        "║memory area!!                                                             ║",
        "║                                                                          ║",
        "║      Data Image Title:   Test image                                      ║",
        "║             Timestamp:   01/02/03-04:05ab                                ║",
        "║  BIOS Reserved String:   RESERVED-RESERVE                                ║",
        "║──────────────────────────────────────────────────────────────────────────║",
        "║ ►Continue with programming◄  <Cancel programming>                        ║",
        "╚══════════════════════════════════════════════════════════════════════════╝",
    }, {r.row, r.column, r.height - 1, r.width - 2}));
    // No item takes the focus: it starts on "Continue with programming".
    EXPECT_EQ(form_window(h)->state, STATE_BUTTON_FOCUS);
    EXPECT_EQ(form_window(h)->current_button, 0);
    form_destroy(h);
}

TEST_F(ScreenForms, ImageInformationStampsAndClearsTheHeader) {
    FlashFileHeader header{};
    std::strcpy(header.title, "old title");
    std::memcpy(header.next_file_name, "IMG.BI1", 7);
    le32_put(header.area_size, 16777216);   // more digits than the field's 7
    ImageInfoForm form;
    image_info_fill(&form, &header, 257, "A-RATHER-LONG-FIRST-FILE-NAME.BIO");
    int16_t h = image_info_open(&form);
    DumpRect r = window_rect(h);
    EXPECT_EQ(header.title[0], '\0');
    // Filling clears the title and writes the stamp into the header itself: 14 characters shaped
    // like 01/02/03-04:05, with a terminator at byte 14.
    std::string stamp(header.timestamp, 14);
    EXPECT_TRUE(stamp[2] == '/' && stamp[5] == '/' && stamp[8] == '-' && stamp[11] == ':') << stamp;
    EXPECT_EQ(header.timestamp[14], '\0');
    // The 8-digit area size and the 33-character first file name both appear whole, not cut to
    // their fields.
    EXPECT_TRUE(screen_text_is({
        "╔════════════════ Data Image Information ═════════════════╗",
        "║ Enter the FLASH Data Image title:                       ║",
        "║ [Enter] to accept or [Esc] to cancel save operation.    ║",
        "║                                                         ║",
        "║                                                         ║",
        "║Image Title:                                             ║",
        "║                                                         ║",
        "║                                                         ║",
        "║      Area Size:      16777216                           ║",
        "║Number of Files:      257                                ║",
        "║       Filename:      A-RATHER-LONG-FIRST-FILE-NAME.BIO  ║",
        "║  Next Filename:      IMG.BI1                            ║",
        "║─────────────────────────────────────────────────────────║",
        "║ ►OK=Enter◄  <Cancel=Esc>                                ║",
        "╚═════════════════════════════════════════════════════════╝",
    }, {r.row, r.column, r.height - 1, r.width - 2}));
    // The area size the form holds goes back into the header.
    form.area_size = 65536;
    // image_info_take copies the form's area size into the header, and header_area_size reads it
    // back as 65536.
    image_info_take(form, &header);
    EXPECT_EQ(header_area_size(header), 65536u);
    form_destroy(h);
}

// Both names are shown whole, however long: the 16 bytes of the next file
// name's field carry no terminator when they are all used.
TEST_F(ScreenForms, ImageInformationShowsBothFileNamesWhole) {
    // The names are 14, 15 and 16 characters long. The 16-character one fills the next-name field
    // to its last byte.
    for (const char* name : {"abcdefghij.bio", "abcdefghijk.bi1", "abcdefghijkl.bi1"}) {
        SCOPED_TRACE(name);
        const size_t length = std::strlen(name);
        FlashFileHeader header{};
        std::memcpy(header.next_file_name, name, length);
        ImageInfoForm form;
        image_info_fill(&form, &header, 2, name);
        int16_t h = image_info_open(&form);
        DumpRect r = window_rect(h);
        // Rows 10 and 11 below the top border hold the two names, read from the column after the
        // left border. The check covers 22 label columns, the name, and one more column that must
        // be blank so nothing past the name shows: 39 columns for the 16-character name.
        EXPECT_TRUE(screen_text_is({std::string("       Filename:      ") + name + " ",
                                    std::string("  Next Filename:      ") + name + " "},
                                   {r.row + 10, r.column + 1, 2, int(22 + length + 1)}));
        form_destroy(h);
    }
}

}  // namespace
