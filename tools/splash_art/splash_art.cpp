// The splash picture. Everything is drawn from the tables and shapes here: a
// 5 x 8 bitmap font of the few letters the picture needs, a dithered gradient,
// a chip with its pins, circuit traces with pads, and the title.
#include "splash_art.h"

#include <cstring>

namespace {

enum Colour : uint8_t {
    INK_BLACK = 0,
    INK_BLUE_1 = 1,     // 1..6: the background gradient, dark to light
    INK_BLUE_6 = 6,
    INK_CHIP = 7,
    INK_CHIP_EDGE = 8,
    INK_PIN = 9,
    INK_TRACE = 10,
    INK_PAD = 11,
    INK_CYAN = 12,
    INK_WHITE = 13,
    INK_SHADOW = 14,
    INK_LED = 15,
};

constexpr std::array<std::array<uint8_t, 3>, 16> PALETTE{{
    {0, 0, 0},       {4, 8, 40},      {8, 16, 64},     {12, 28, 92},
    {16, 40, 120},   {24, 56, 148},   {32, 72, 176},   {40, 44, 52},
    {72, 78, 90},    {190, 196, 204}, {200, 150, 40},  {255, 220, 120},
    {120, 220, 255}, {255, 255, 255}, {6, 8, 16},      {0, 200, 120},
}};

// One glyph: 8 rows of 5 pixels, bit 4 the leftmost.
struct Glyph {
    char ch;
    uint8_t rows[8];
};

constexpr Glyph FONT[] = {
    {' ', {0, 0, 0, 0, 0, 0, 0, 0}},
    {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C, 0}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E, 0}},
    {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E, 0}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F, 0}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10, 0}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11, 0}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F, 0}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11, 0}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10, 0}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11, 0}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E, 0}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04, 0}},
    {'g', {0, 0, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11, 0}},
    {'i', {0x04, 0, 0x0C, 0x04, 0x04, 0x04, 0x0E, 0}},
    {'m', {0, 0, 0x1A, 0x15, 0x15, 0x15, 0x15, 0}},
    {'o', {0, 0, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0}},
    {'r', {0, 0, 0x16, 0x19, 0x10, 0x10, 0x10, 0}},
    {'t', {0x08, 0x08, 0x1E, 0x08, 0x08, 0x09, 0x06, 0}},
    {'w', {0, 0, 0x11, 0x11, 0x15, 0x15, 0x0A, 0}},
};

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 8;
constexpr int GLYPH_ADVANCE = 6;   // the glyph and one blank column

// The 4 x 4 ordered-dither thresholds, 0..15.
constexpr uint8_t BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

struct Canvas {
    std::vector<uint8_t>& pixels;

    void put(int x, int y, uint8_t colour) {
        if (x >= 0 && x < ART_WIDTH && y >= 0 && y < ART_HEIGHT) {
            pixels[static_cast<size_t>(y) * ART_WIDTH + static_cast<size_t>(x)] = colour;
        }
    }
    void fill(int x, int y, int w, int h, uint8_t colour) {
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                put(i, j, colour);
            }
        }
    }
    void disc(int cx, int cy, int r, uint8_t colour) {
        for (int j = -r; j <= r; ++j) {
            for (int i = -r; i <= r; ++i) {
                if (i * i + j * j <= r * r) {
                    put(cx + i, cy + j, colour);
                }
            }
        }
    }
};

const Glyph* find_glyph(char ch) {
    for (const Glyph& glyph : FONT) {
        if (glyph.ch == ch) {
            return &glyph;
        }
    }
    return &FONT[0];
}

int text_width(const char* text, int scale) {
    const int n = static_cast<int>(std::strlen(text));
    return n == 0 ? 0 : (n * GLYPH_ADVANCE - 1) * scale;
}

void draw_text(Canvas& canvas, const char* text, int x, int y, int scale, uint8_t colour) {
    for (const char* p = text; *p != '\0'; ++p) {
        const Glyph* glyph = find_glyph(*p);
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            for (int column = 0; column < GLYPH_WIDTH; ++column) {
                if (glyph->rows[row] & (0x10 >> column)) {
                    canvas.fill(x + column * scale, y + row * scale, scale, scale, colour);
                }
            }
        }
        x += GLYPH_ADVANCE * scale;
    }
}

// Centred text with a shadow below and to the right.
void draw_title(Canvas& canvas, const char* text, int y, int scale, uint8_t colour) {
    const int x = (ART_WIDTH - text_width(text, scale)) / 2;
    const int offset = scale / 2 > 0 ? scale / 2 : 1;
    draw_text(canvas, text, x + offset, y + offset, scale, INK_SHADOW);
    draw_text(canvas, text, x, y, scale, colour);
}

// Top to bottom through the six blues, mixed between neighbours by the dither.
void draw_gradient(Canvas& canvas) {
    constexpr int STEPS = INK_BLUE_6 - INK_BLUE_1;
    for (int y = 0; y < ART_HEIGHT; ++y) {
        const int position = y * STEPS * 16 / (ART_HEIGHT - 1);   // sixteenths of a step
        const int base = position / 16;
        const int fraction = position % 16;
        for (int x = 0; x < ART_WIDTH; ++x) {
            const int step = fraction > BAYER[y & 3][x & 3] ? base + 1 : base;
            canvas.put(x, y, static_cast<uint8_t>(INK_BLUE_1 + (step > STEPS ? STEPS : step)));
        }
    }
}

// A chip seen from above: pins along the top and bottom edges, each led away
// by a trace that bends towards the side of the picture and ends on a pad.
void draw_chip(Canvas& canvas) {
    constexpr int CHIP_W = 260;
    constexpr int CHIP_H = 120;
    constexpr int CHIP_X = (ART_WIDTH - CHIP_W) / 2;
    constexpr int CHIP_Y = 250;
    constexpr int PINS = 12;
    constexpr int PIN_W = 10;
    constexpr int PIN_H = 16;
    constexpr int PITCH = CHIP_W / PINS;

    for (int k = 0; k < PINS; ++k) {
        const int px = CHIP_X + k * PITCH + (PITCH - PIN_W) / 2;
        const int mid = px + PIN_W / 2;
        const bool left_half = k < PINS / 2;
        const int edge_x = left_half ? 24 : ART_WIDTH - 24;
        // Upper pins: up, then sideways to the edge.
        const int upper_turn = CHIP_Y - PIN_H - 12 - (left_half ? k : PINS - 1 - k) * 8;
        canvas.fill(mid - 1, upper_turn, 3, CHIP_Y - PIN_H - upper_turn, INK_TRACE);
        canvas.fill(left_half ? edge_x : mid - 1, upper_turn - 1,
                    left_half ? mid - edge_x + 2 : edge_x - mid + 2, 3, INK_TRACE);
        canvas.disc(edge_x, upper_turn, 3, INK_PAD);
        // Lower pins: down, then sideways.
        const int lower_turn = CHIP_Y + CHIP_H + PIN_H + 12 + (left_half ? k : PINS - 1 - k) * 8;
        canvas.fill(mid - 1, CHIP_Y + CHIP_H + PIN_H, 3, lower_turn - CHIP_Y - CHIP_H - PIN_H,
                    INK_TRACE);
        canvas.fill(left_half ? edge_x : mid - 1, lower_turn - 1,
                    left_half ? mid - edge_x + 2 : edge_x - mid + 2, 3, INK_TRACE);
        canvas.disc(edge_x, lower_turn, 3, INK_PAD);
        // The pins themselves.
        canvas.fill(px, CHIP_Y - PIN_H, PIN_W, PIN_H, INK_PIN);
        canvas.fill(px, CHIP_Y + CHIP_H, PIN_W, PIN_H, INK_PIN);
    }

    canvas.fill(CHIP_X + 6, CHIP_Y + 6, CHIP_W, CHIP_H, INK_SHADOW);
    canvas.fill(CHIP_X, CHIP_Y, CHIP_W, CHIP_H, INK_CHIP_EDGE);
    canvas.fill(CHIP_X + 4, CHIP_Y + 4, CHIP_W - 8, CHIP_H - 8, INK_CHIP);
    // The notch: a half circle cut into the left end of the body.
    for (int j = -12; j <= 12; ++j) {
        for (int i = 0; i <= 12; ++i) {
            if (i * i + j * j <= 144) {
                canvas.put(CHIP_X + i, CHIP_Y + CHIP_H / 2 + j,
                           i * i + j * j <= 81 ? INK_SHADOW : INK_CHIP_EDGE);
            }
        }
    }
    canvas.disc(CHIP_X + 24, CHIP_Y + 22, 6, INK_LED);

    const char* label = "FLASH";
    const int scale = 6;
    draw_text(canvas, label, CHIP_X + (CHIP_W - text_width(label, scale)) / 2,
              CHIP_Y + (CHIP_H - 7 * scale) / 2, scale, INK_PIN);
}

}  // namespace

ArtPicture splash_art() {
    ArtPicture art;
    art.palette = PALETTE;
    art.pixels.assign(static_cast<size_t>(ART_WIDTH) * ART_HEIGHT, INK_BLACK);
    Canvas canvas{art.pixels};
    draw_gradient(canvas);
    draw_chip(canvas);
    draw_title(canvas, "Romwright", 28, 9, INK_WHITE);
    draw_title(canvas, "R3.0", 124, 5, INK_CYAN);
    draw_title(canvas, "PRESS ANY KEY", 452, 2, INK_CYAN);
    return art;
}
