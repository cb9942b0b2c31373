// Attribute bytes to SGR sequences in the three colour modes.
#include "toolkit/terminal/tty/presenter_colour.h"

namespace {

// The VGA's default text palette, by VGA colour number.
constexpr uint32_t VGA_PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void append_code(std::string& out, bool& first, const std::string& code) {
    if (!first) {
        out += ';';
    }
    out += code;
    first = false;
}

// The SGR parameters of a colour: foreground (base 30/90) or background (40/100).
std::string colour_code(uint8_t colour, bool background, ColourMode mode) {
    if (mode == ColourMode::COLOURS_24BIT) {
        uint32_t rgb = VGA_PALETTE[colour & 0x0F];
        // Black and white are exact in the 256-colour cube too, in fewer bytes.
        if (rgb == 0x000000) {
            return background ? "48;5;16" : "38;5;16";
        }
        if (rgb == 0xFFFFFF) {
            return background ? "48;5;231" : "38;5;231";
        }
        return std::string(background ? "48;2;" : "38;2;") + std::to_string(rgb >> 16) + ";" +
               std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF);
    }
    int base = background ? 40 : 30;
    if (colour & 0x08) {
        base += 60;
    }
    return std::to_string(base + vga_to_ansi(colour));
}

}  // namespace

uint32_t vga_rgb(uint8_t colour) { return VGA_PALETTE[colour & 0x0F]; }

uint8_t vga_to_ansi(uint8_t colour) {
    return static_cast<uint8_t>((colour & 0x02) | ((colour & 0x01) << 2) | ((colour & 0x04) >> 2));
}

Rendition attr_rendition(uint8_t attribute, bool bright_background, ColourMode mode) {
    Rendition r{};
    r.fg = attribute & 0x0F;
    r.bg = (attribute >> 4) & 0x07;
    if (attribute & 0x80) {
        if (bright_background) {
            r.bg |= 0x08;
        } else {
            r.blink = true;
        }
    }
    if (mode == ColourMode::COLOURS_8 || mode == ColourMode::COLOURS_CONSOLE) {
        // Eight colours: a bright foreground is bold. A bright background has
        // no form of its own: on the Linux console blink gives it; elsewhere it
        // shows as its dark colour.
        r.bold = (r.fg & 0x08) != 0;
        r.fg &= 0x07;
        if (mode == ColourMode::COLOURS_CONSOLE && (r.bg & 0x08) != 0) {
            r.blink = true;
        }
        r.bg &= 0x07;
    }
    return r;
}

void append_sgr(std::string& out, const Rendition& from, bool from_known, const Rendition& to,
                ColourMode mode) {
    if (from_known && from == to) {
        return;
    }
    const Rendition& base = from_known ? from : RENDITION_RESET;
    out += "\x1b[";
    bool first = true;
    if (!from_known) {
        append_code(out, first, "0");
    }
    if (base.bold != to.bold) {
        append_code(out, first, to.bold ? "1" : "22");
    }
    if (base.blink != to.blink) {
        append_code(out, first, to.blink ? "5" : "25");
    }
    if (base.fg != to.fg) {
        append_code(out, first, to.fg == COLOUR_DEFAULT ? "39" : colour_code(to.fg, false, mode));
    }
    if (base.bg != to.bg) {
        append_code(out, first, to.bg == COLOUR_DEFAULT ? "49" : colour_code(to.bg, true, mode));
    }
    out += 'm';
}
