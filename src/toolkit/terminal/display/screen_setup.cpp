// Adapter detection, the text mode set-up with the choice of colour tables, and
// the restore at shut-down.
#include "toolkit/terminal/display/screen_setup.h"

#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/cursor.h"
#include "toolkit/terminal/screen/screen_state.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/screen/video_buffer_bios.h"
#include "toolkit/terminal/screen/video_state.h"
#include "toolkit/terminal/time/sound.h"
#include "toolkit/terminal/time/tick.h"

namespace {

// The buffer segment for mode 7 and for every other mode, chosen at the end of screen_init.
constexpr uint16_t SEGMENT_MONO = 0xB000;
constexpr uint16_t SEGMENT_COLOUR = 0xB800;

// Each call replaces all three choices, so within screen_init the last call wins: CGA tables
// first, then EGA/VGA, then mono.
void use_tables(const SchemeTable& schemes, const MenuAttributes& menu, uint8_t status) {
    g_screen.config.scheme_table = schemes.data();
    g_screen.config.menu_attributes = menu.data();
    g_screen.config.status_attribute = status;
}

void use_mono_tables() { use_tables(SCHEMES_MONO, MENU_ATTRS_MONO, STATUS_ATTR_MONO); }

// The 43/50-row text mode: 350 (EGA) or 400 (VGA) scan lines with the 8x8 font.
void set_more_rows(AdapterClass adapter) {
    // The scan-line count is chosen between two sets of the same mode: 0x01 on an EGA, 0x02
    // otherwise. The 8x8 font is loaded after the second set.
    vbios_set_mode(0x83);
    vbios_select_page_0();
    vbios_select_scan_lines(adapter == ADAPTER_EGA ? 0x01 : 0x02);
    vbios_set_mode(0x83);
    vbios_load_8x8_font();
    vbios_alternate_print_screen();
}

}  // namespace

// An EGA or VGA needs both the EGA information check and bit 3 of the BIOS data-area byte to pass;
// among those, a non-zero mode from the state information call means VGA. Otherwise the CRT port
// 0x3D4 means CGA and anything else mono.
AdapterClass detect_adapter() {
    bool ega_or_vga = vbios_ega_information() != 0x10 && (bda_ega_misc() & 0x08) == 0;
    if (ega_or_vga) {
        return vbios_state_information_mode() != 0 ? ADAPTER_VGA : ADAPTER_EGA;
    }
    return bda_crt_port() == 0x3D4 ? ADAPTER_CGA : ADAPTER_MONO;
}

uint8_t current_video_mode() { return bda_video_mode(); }

int16_t screen_init(uint16_t options) {
    ScreenConfig& config = g_screen.config;
    AdapterClass adapter = detect_adapter();
    config.adapter = adapter;
    config.bios_output = (options & SCREEN_OPT_BIOS_OUTPUT) ? -1 : 0;

    uint8_t mode = current_video_mode();
    config.start_mode = mode;
    config.current_mode = mode;

    // Mode 3 is kept on every adapter, while modes 2 and 7 are kept only off a VGA. For example, a
    // VGA found in mode 7 is switched to mode 3, while an EGA in mode 7 keeps it.
    bool usable_as_is = mode == 3 || ((mode == 2 || mode == 3 || mode == 7) && adapter != ADAPTER_VGA);
    if (!usable_as_is) {
        vbios_set_mode(0x03);
        config.current_mode = current_video_mode();
        // If the mode switch fails, a VGA carries on regardless; any other adapter gives two tones
        // and returns the error with no tables chosen and initialised still false.
        if (config.current_mode != 3 && adapter != ADAPTER_VGA) {
            tone(2000, 3);
            delay_ticks(3);
            tone(2000, 3);
            return SCREEN_ERR_NO_TEXT_MODE;
        }
    }

    use_tables(SCHEMES_CGA, MENU_ATTRS_CGA, STATUS_ATTR_CGA);
    config.shadow_attribute = SHADOW_ATTR;
    config.rows = 25;

    if (adapter == ADAPTER_EGA || adapter == ADAPTER_VGA) {
        use_tables(SCHEMES_EGA_VGA, MENU_ATTRS_EGA_VGA, STATUS_ATTR_EGA_VGA);
        if (options & SCREEN_OPT_MORE_ROWS) {
            set_more_rows(adapter);
            // A PC gets 50 rows on a VGA and 43 on an EGA; a terminal keeps its
            // own size, so the rows are those the display could give (it falls
            // back to 43, then 25, when the terminal is smaller).
            config.rows = g_video.rows;
        }
        vbios_set_blink(0x00);
        // Only an EGA or VGA still in mode 7 gets here, and it switches to the mono tables after
        // the EGA/VGA ones were chosen.
        if (config.current_mode == 7) {
            use_mono_tables();
        }
    }
    // Runs last, so the mono option or a mono adapter overrides both colour table choices.
    if ((options & SCREEN_OPT_MONO) || adapter == ADAPTER_MONO) {
        use_mono_tables();
    }

    config.columns = SCREEN_COLUMNS;
    config.video_segment = config.current_mode == 7 ? SEGMENT_MONO : SEGMENT_COLOUR;
    cursor_save(&config.start_cursor);
    g_screen.initialised = true;
    return 0;
}

void screen_restore() {
    ScreenConfig& config = g_screen.config;
    // More than 25 rows also forces the mode set, even when the mode number reads the same as at
    // start.
    if (current_video_mode() != config.start_mode || config.rows > 25) {
        vbios_set_mode(config.start_mode);
    }
    cursor_restore(&config.start_cursor);
    g_screen.initialised = false;
}

// The virtual buffer is set to a VGA in mode 3, so screen_init keeps the mode as it is. With rows
// above 25 it also turns on the more-rows option: a call with 50 takes config.rows from
// g_video.rows instead of 25.
int16_t screen_init_headless(int rows, uint16_t options) {
    video_buffer_configure(ADAPTER_VGA, 3, static_cast<uint16_t>(rows));
    if (rows > 25) {
        options |= SCREEN_OPT_MORE_ROWS;
    }
    return screen_init(options);
}
