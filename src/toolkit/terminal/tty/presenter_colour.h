#pragma once
// How an attribute byte becomes terminal colours. Foreground is bits 0-3;
// background bits 4-6, and bit 7 is either a bright background (EGA/VGA after the
// set-up turned blinking off) or blink (CGA, monochrome). The VGA's colour order
// differs from ANSI's (red and blue swapped). Three ways to say it: 16-colour SGR
// (30-37/90-97, 40-47/100-107), exact VGA colours as 24-bit SGR, and 8 colours
// with bold for a bright foreground (the Linux console).
#include <cstdint>
#include <string>

// COLOURS_CONSOLE is the Linux console's: eight colours with bold for a bright
// foreground and blink for a bright background, which the console's frame
// buffer shows as the bright background itself.
enum class ColourMode : uint8_t { COLOURS_16, COLOURS_24BIT, COLOURS_8, COLOURS_CONSOLE };

// The rendition a terminal needs for one attribute: colours as VGA colour
// numbers (0-15), plus bold and blink. No colour is COLOUR_DEFAULT.
struct Rendition {
    uint8_t fg;
    uint8_t bg;
    bool bold;
    bool blink;
    bool operator==(const Rendition&) const = default;
};

constexpr uint8_t COLOUR_DEFAULT = 0xFF;

// The rendition after SGR 0: default colours, nothing set.
constexpr Rendition RENDITION_RESET = {COLOUR_DEFAULT, COLOUR_DEFAULT, false, false};

// The red-green-blue value of a VGA text colour (0-15), as 0xRRGGBB.
uint32_t vga_rgb(uint8_t colour);
// The ANSI colour number (0-7) of a VGA colour's low three bits: bits 0 and 2 swap.
uint8_t vga_to_ansi(uint8_t colour);

// The rendition of an attribute in a colour mode.
Rendition attr_rendition(uint8_t attribute, bool bright_background, ColourMode mode);

// Appends the SGR sequence that takes a terminal from `from` to `to` (nothing
// when they are equal). `from_known` false: the terminal's state is not known,
// so the sequence starts with a reset.
void append_sgr(std::string& out, const Rendition& from, bool from_known, const Rendition& to,
                ColourMode mode);
