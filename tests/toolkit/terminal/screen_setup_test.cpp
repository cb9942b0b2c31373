// The screen set-up over the headless display: which adapter is found, which
// mode is set, which colour tables, rows and video segment result, and what the
// restore at shut-down puts back.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/terminal/screen/video_state.h"
#include "toolkit/terminal/screen/screen_state.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/screen/video_buffer_bios.h"

namespace {

// Short names for the option flags, matching the /m, /t and /b in the case names.
constexpr uint16_t M = SCREEN_OPT_MONO;
constexpr uint16_t T = SCREEN_OPT_MORE_ROWS;
constexpr uint16_t B = SCREEN_OPT_BIOS_OUTPUT;

// Which set of colour tables a case expects screen_init to pick.
enum Tables { EGA_VGA, CGA, MONO };

// start_mode is the mode the display is in before screen_init. terminal_rows is the row count
// given to video_buffer_configure for the headless display. The fields after it are the expected
// results.
struct SetupCase {
    const char* name;
    AdapterClass adapter;
    uint8_t start_mode;
    uint16_t options;
    uint16_t terminal_rows;
    uint16_t current_mode;
    Tables tables;
    uint16_t segment;
    uint16_t rows;
    bool bright_background;
};

// With /t a VGA gets 50 rows if the terminal offers 50, otherwise 43 if it offers that, otherwise
// 25. An EGA gets 43, and /t changes nothing on a CGA or a monochrome adapter.
const SetupCase SETUP_CASES[] = {
    {"VGA in mode 3", ADAPTER_VGA, 3, 0, 50, 3, EGA_VGA, 0xB800, 25, true},
    {"EGA in mode 3", ADAPTER_EGA, 3, 0, 50, 3, EGA_VGA, 0xB800, 25, true},
    {"CGA in mode 3", ADAPTER_CGA, 3, 0, 50, 3, CGA, 0xB800, 25, false},
    {"CGA in mode 2 stays", ADAPTER_CGA, 2, 0, 50, 2, CGA, 0xB800, 25, false},
    {"VGA in mode 2 is switched to 3", ADAPTER_VGA, 2, 0, 50, 3, EGA_VGA, 0xB800, 25, true},
    {"VGA in mode 7 is switched to 3", ADAPTER_VGA, 7, 0, 50, 3, EGA_VGA, 0xB800, 25, true},
    {"EGA in mode 7 stays monochrome", ADAPTER_EGA, 7, 0, 50, 7, MONO, 0xB000, 25, true},
    {"monochrome adapter in mode 7", ADAPTER_MONO, 7, 0, 50, 7, MONO, 0xB000, 25, false},
    {"EGA in a graphics mode gets mode 3", ADAPTER_EGA, 0x10, 0, 50, 3, EGA_VGA, 0xB800, 25,
     true},
    {"/m on a VGA: monochrome tables, colour segment", ADAPTER_VGA, 3, M, 50, 3, MONO, 0xB800,
     25, true},
    {"/m on a CGA", ADAPTER_CGA, 3, M, 50, 3, MONO, 0xB800, 25, false},
    {"/t on a VGA: 50 rows", ADAPTER_VGA, 3, T, 50, 3, EGA_VGA, 0xB800, 50, true},
    {"/t on an EGA: 43 rows", ADAPTER_EGA, 3, T, 50, 3, EGA_VGA, 0xB800, 43, true},
    {"/t on a VGA terminal of 43 rows: 43", ADAPTER_VGA, 3, T, 43, 3, EGA_VGA, 0xB800, 43, true},
    {"/t on a VGA terminal of 30 rows: 25", ADAPTER_VGA, 3, T, 30, 3, EGA_VGA, 0xB800, 25, true},
    {"/t on a CGA changes nothing", ADAPTER_CGA, 3, T, 50, 3, CGA, 0xB800, 25, false},
    {"/t on a monochrome adapter changes nothing", ADAPTER_MONO, 7, T, 50, 7, MONO, 0xB000, 25,
     false},
    {"/t with /m on a VGA", ADAPTER_VGA, 3, T | M, 50, 3, MONO, 0xB800, 50, true},
    {"/t on a VGA in mode 7", ADAPTER_VGA, 7, T, 50, 3, EGA_VGA, 0xB800, 50, true},
};

// The helpers give back the table addresses themselves, because the test compares pointers and not
// contents.
const uint8_t* scheme_table_of(Tables t) {
    return t == EGA_VGA ? SCHEMES_EGA_VGA.data() : t == CGA ? SCHEMES_CGA.data() : SCHEMES_MONO.data();
}
const uint8_t* menu_set_of(Tables t) {
    return t == EGA_VGA ? MENU_ATTRS_EGA_VGA.data()
                        : t == CGA ? MENU_ATTRS_CGA.data() : MENU_ATTRS_MONO.data();
}
// The status attribute each table set is expected to bring with it.
uint8_t status_of(Tables t) { return t == EGA_VGA ? 0x9B : t == CGA ? 0x1B : 0x70; }

TEST(ScreenSetup, AdapterModeTablesAndRows) {
    for (const SetupCase& c : SETUP_CASES) {
        SCOPED_TRACE(c.name);
        screen_state_reset();
        // The headless display takes the case's adapter, starting mode and terminal row count
        // before screen_init probes it.
        video_buffer_configure(c.adapter, c.start_mode, c.terminal_rows);
        ASSERT_EQ(screen_init(c.options), 0);
        const ScreenConfig& config = g_screen.config;
        EXPECT_EQ(config.adapter, c.adapter);
        EXPECT_EQ(config.start_mode, c.start_mode);
        EXPECT_EQ(config.current_mode, c.current_mode);
        EXPECT_EQ(g_video.mode, c.current_mode);
        EXPECT_EQ(config.scheme_table, scheme_table_of(c.tables));
        EXPECT_EQ(config.menu_attributes, menu_set_of(c.tables));
        EXPECT_EQ(config.status_attribute, status_of(c.tables));
        EXPECT_EQ(config.shadow_attribute, 0x07);
        EXPECT_EQ(config.video_segment, c.segment);
        EXPECT_EQ(config.rows, c.rows);
        EXPECT_EQ(g_video.rows, c.rows);
        EXPECT_EQ(config.columns, 80);
        EXPECT_EQ(g_video.bright_background, c.bright_background);
        // No case sets /b, so BIOS output stays off throughout.
        EXPECT_EQ(config.bios_output, 0);
    }
}

// Detection reads the configured headless display directly, without screen_init.
TEST(ScreenSetup, DetectAdapterFindsEachClass) {
    for (AdapterClass adapter : {ADAPTER_VGA, ADAPTER_EGA, ADAPTER_CGA, ADAPTER_MONO}) {
        uint8_t mode = adapter == ADAPTER_MONO ? 7 : 3;
        video_buffer_configure(adapter, mode, 25);
        EXPECT_EQ(detect_adapter(), adapter);
        EXPECT_EQ(current_video_mode(), mode);
    }
}

TEST(ScreenSetup, BiosOutputOption) {
    for (uint16_t options : {uint16_t{0}, B, uint16_t(B | T | M)}) {
        screen_state_reset();
        video_buffer_configure(ADAPTER_VGA, 3, 50);
        ASSERT_EQ(screen_init(options), 0);
        // The flag becomes -1 whenever /b is given, whether or not /t and /m come with it.
        EXPECT_EQ(g_screen.config.bios_output, (options & B) ? -1 : 0) << options;
    }
}

TEST(ScreenSetup, NoUsableTextModeWarnsTwiceAndFailsWithNothingSet) {
    // A CGA-class display in a graphics mode that refuses mode 3.
    headless_reset();
    screen_state_reset();
    // The false argument makes the display refuse mode 3, as the comment above says, so the CGA
    // has no usable text mode.
    video_buffer_configure(ADAPTER_CGA, 0x04, 25, false);
    EXPECT_EQ(screen_init(0), SCREEN_ERR_NO_TEXT_MODE);
    EXPECT_FALSE(g_screen.initialised);
    EXPECT_EQ(g_screen.config.scheme_table, nullptr);
    EXPECT_EQ(g_screen.config.columns, 0);
    // On failure nothing is configured and the display keeps its graphics mode.
    EXPECT_EQ(g_video.mode, 0x04);

    // Two 2000 Hz tones of three ticks, three ticks apart.
    const std::vector<HeadlessTone>& tones = headless_tones();
    ASSERT_EQ(tones.size(), 2u);
    for (const HeadlessTone& tone : tones) {
        EXPECT_EQ(tone.frequency, 2000);
        EXPECT_EQ(tone.ticks, 3);
    }
    uint32_t first_end = tones[0].start_ms + tones[0].duration_ms;
    // The gap is checked as at least three ticks, each counted as 54 ms.
    EXPECT_GE(tones[1].start_ms - first_end, 3 * 54u);
}

TEST(ScreenSetup, ASuccessfulSetUpSoundsNothing) {
    headless_reset();
    screen_state_reset();
    ASSERT_EQ(screen_init_headless(25), 0);
    EXPECT_TRUE(headless_tones().empty());
}

// Unlike the CGA above, a VGA that refuses mode 3 still sets up. It keeps mode 0x13 and takes the
// EGA/VGA tables.
TEST(ScreenSetup, AVgaGoesOnEvenWhenModeThreeDoesNotTake) {
    screen_state_reset();
    video_buffer_configure(ADAPTER_VGA, 0x13, 25, false);
    ASSERT_EQ(screen_init(0), 0);
    EXPECT_EQ(g_screen.config.current_mode, 0x13);
    EXPECT_EQ(g_screen.config.scheme_table, SCHEMES_EGA_VGA.data());
}

// Mode 3 on 25 rows needs no mode change, so the cursor set before screen_init is the one
// start_cursor records.
TEST(ScreenSetup, StartCursorIsTheCursorAfterTheSetUp) {
    screen_state_reset();
    video_buffer_configure(ADAPTER_VGA, 3, 25);
    vbios_set_cursor_position(0, 12, 34);
    vbios_set_cursor_shape(0x01, 0x0E);
    ASSERT_EQ(screen_init(0), 0);
    const CursorState& start = g_screen.config.start_cursor;
    EXPECT_EQ(start.row, 12);
    EXPECT_EQ(start.column, 34);
    EXPECT_EQ(start.start_line, 0x01);
    EXPECT_EQ(start.end_line, 0x0E);
}

// After set-up the test reshapes the cursor, moves it, and writes a 'Q' at row 3, column 4 through
// the BIOS. If that cell is blank after restore, the mode was set again, since setting the mode
// clears the screen. The mode, 25 rows and the start cursor must come back either way.
TEST(ScreenRestore, PutsModeRowsAndCursorBack) {
    struct Case {
        const char* name;
        AdapterClass adapter;
        uint8_t start_mode;
        uint16_t options;
        bool cleared;  // the mode was set again, clearing the screen
    };
    const Case cases[] = {
        {"same mode, 25 rows: nothing set", ADAPTER_VGA, 3, 0, false},
        {"50 rows: the start mode again, 25 rows", ADAPTER_VGA, 3, T, true},
        {"43 rows on an EGA", ADAPTER_EGA, 3, T, true},
        {"mode 7 switched to 3: mode 7 again", ADAPTER_VGA, 7, 0, true},
        {"mode 7 kept on an EGA", ADAPTER_EGA, 7, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen_state_reset();
        // A 50-row terminal lets /t reach 50 rows on the VGA and 43 on the EGA.
        video_buffer_configure(c.adapter, c.start_mode, 50);
        vbios_set_cursor_position(0, 7, 9);
        ASSERT_EQ(screen_init(c.options), 0);
        cursor_shape_alt();
        cursor_move(3, 4);
        // The BIOS write goes at the BIOS cursor, so it is moved to 3,4 as well.
        vbios_set_cursor_position(0, 3, 4);
        vbios_write_char_attr(0, 'Q', 0x1F, 1);
        CursorState start = g_screen.config.start_cursor;

        screen_restore();
        EXPECT_EQ(g_video.mode, c.start_mode);
        EXPECT_EQ(g_video.rows, 25);
        // Cell 3 * 80 + 4 = 244 is where the 'Q' went.
        EXPECT_EQ(video_load(3 * 80 + 4) == BLANK_CELL, c.cleared);
        CursorState now = vbios_get_cursor(0);
        EXPECT_EQ(now.row, start.row);
        EXPECT_EQ(now.column, start.column);
        EXPECT_EQ(now.start_line, start.start_line);
        EXPECT_EQ(now.end_line, start.end_line);
        EXPECT_FALSE(g_screen.initialised);
    }
}

TEST(ScreenSetup, HeadlessStartForEachRowCount) {
    for (int rows : {25, 43, 50}) {
        screen_state_reset();
        ASSERT_EQ(screen_init_headless(rows), 0);
        EXPECT_EQ(g_screen.config.rows, rows);
        EXPECT_EQ(g_video.rows, rows);
        // The cell counts are 2000, 3440 and 4000: 80 columns for each row.
        EXPECT_EQ(video_cell_count(), rows * 80);
    }
}

}  // namespace
