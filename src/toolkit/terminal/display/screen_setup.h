#pragma once
// Screen set-up and restore: find the display adapter, bring the screen into a
// usable 80-column text mode (43 or 50 rows on request), choose the colour tables
// that suit the adapter, and at shut-down put the mode and cursor back.
#include <cstdint>

#include "toolkit/terminal/screen/screen_config.h"

// Option bits of the set-up (the toolkit start-up's option bits).
constexpr uint16_t SCREEN_OPT_MONO = 0x01;        // /m: monochrome attributes
constexpr uint16_t SCREEN_OPT_NO_MOUSE = 0x02;    // /p: for the mouse set-up, not used here
constexpr uint16_t SCREEN_OPT_MORE_ROWS = 0x04;   // /t: 43 or 50 rows on EGA or VGA
constexpr uint16_t SCREEN_OPT_BIOS_OUTPUT = 0x08; // /b: primitives through the video BIOS

constexpr int16_t SCREEN_ERR_NO_TEXT_MODE = -7;

AdapterClass detect_adapter();
// The current video mode byte.
uint8_t current_video_mode();
// 0, or -7 when no usable text mode could be set (after two 2000 Hz warning tones,
// with nothing further set). Leaves the cursor shape and insert flag to the
// toolkit start-up, which sets insert flag 0 and the normal shape after it.
int16_t screen_init(uint16_t options);
// Sets the start mode again when the mode changed or more than 25 rows were used
// (back to 25 rows, screen cleared), then puts the start cursor back.
void screen_restore();

// For tests and headless runs: the display becomes a VGA in mode 3 on a terminal
// of `rows` rows (25, 43 or 50), then screen_init runs with the options, plus the
// 43/50-row bit when rows is more than 25.
int16_t screen_init_headless(int rows, uint16_t options = 0);
