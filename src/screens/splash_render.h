#pragma once
// The splash picture as terminal output, through libchafa: the terminal's
// graphics are looked up in chafa's terminal table from the environment (kitty
// images, sixels, or Unicode block symbols in the best colours the terminal
// has), and the picture is scaled to fit the screen and centred on it.
#include <cstdint>
#include <string>
#include <vector>

#include "screens/pcx_image.h"

enum class SplashGraphics : uint8_t { KITTY, SIXEL, SYMBOLS };

// What the splash knows of the terminal it draws on.
struct SplashTerminal {
    bool tty = false;                  // a terminal to draw on and read a key from
    std::vector<std::string> env;      // the environment, "NAME=value" each
    bool utf8 = false;                 // the locale's code set is UTF-8
    uint16_t columns = 0;
    uint16_t rows = 0;
    uint16_t cell_width = 0;           // pixels of one cell; 0 when the terminal does not say
    uint16_t cell_height = 0;
};

// The graphics chafa's terminal table gives the environment: kitty images
// before sixels, block symbols when the terminal has neither.
SplashGraphics splash_graphics(const std::vector<std::string>& env);

// The bytes that draw image on the terminal with the given graphics: the
// picture as large as the screen allows (keeping its shape, the last row left
// free), centred, each row of symbols placed with its own cursor position so
// the output needs no line feeds. Empty when chafa fails or the screen is too
// small (under 2 columns or 2 rows).
std::string splash_render(const PcxImage& image, const SplashTerminal& term,
                          SplashGraphics graphics);

// Places rendered output at (top, left), both counted from 1: a cursor position
// before it and after every line feed, which it replaces.
std::string splash_place(const std::string& rendered, int top, int left);
