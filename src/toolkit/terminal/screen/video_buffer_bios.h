#pragma once
// The video BIOS calls and BIOS data the screen set-up and the BIOS output path
// rely on, answered from the in-memory video buffer. One display page (0) exists:
// a page argument other than 0 reaches the same page. Each function names the
// INT 10h call (or BIOS data byte) whose effect it gives.
#include <cstdint>

#include "toolkit/terminal/screen/screen_config.h"

// AH=00h: sets the mode in AL & 7Fh; bit 7 keeps the cells, else they are blanked.
// The text mode comes back with 25 rows (or what the selected scan lines and a
// later 8x8 font give), blinking on, the cursor at 0,0 with the mode's shape.
void vbios_set_mode(uint8_t al);
// AH=01h: cursor shape, CH = start and CL = end scan line.
void vbios_set_cursor_shape(uint8_t start, uint8_t end);
// AH=02h: cursor position.
void vbios_set_cursor_position(uint8_t page, uint8_t row, uint8_t column);
// AH=03h: position and shape of the cursor (row, column, start, end).
CursorState vbios_get_cursor(uint8_t page);
// AX=0500h: display page 0 active.
void vbios_select_page_0();
// AH=08h: AH = attribute, AL = character of the cell at the cursor.
uint16_t vbios_read_char_attr(uint8_t page);
// AH=09h: count copies of the character in the attribute from the cursor on,
// continuing on the next rows; the cursor does not move.
void vbios_write_char_attr(uint8_t page, uint8_t character, uint8_t attribute, uint16_t count);
// AH=0Fh: BH = the active display page.
uint8_t vbios_active_page();
// AX=1003h: BL = 0 makes attribute bit 7 a bright background, 1 makes it blink.
void vbios_set_blink(uint8_t bl);
// AX=1112h, BL=0: the 8x8 character set: 43 rows on 350 lines, 50 on 400 lines.
void vbios_load_8x8_font();
// AX=1200h, BL=20h: the alternate print-screen routine (nothing to do here).
void vbios_alternate_print_screen();
// AX=1201h / 1202h, BL=30h: 350 / 400 scan lines for the next mode set.
void vbios_select_scan_lines(uint8_t al);
// AH=12h, BL=10h: the BL that comes back (10h when no EGA or VGA is present).
uint8_t vbios_ega_information();
// AH=1Bh, BX=0: byte 4 of the state buffer, the current mode (0 when no VGA).
uint8_t vbios_state_information_mode();
// BIOS data 0040:0049, the current video mode.
uint8_t bda_video_mode();
// BIOS data 0040:0063, the CRT controller port: 3D4h colour, 3B4h monochrome.
uint16_t bda_crt_port();
// BIOS data 0040:0087, bit 3 set when the EGA is not the active display.
uint8_t bda_ega_misc();
