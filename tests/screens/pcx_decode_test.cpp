// The PCX decoder: both palette forms from small hand-made files, every way a
// file can be wrong, and the splash picture the build draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "screens/pcx_image.h"
#include "support/temp_machine.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a bare PCX header with manufacturer 0x0A, the given version, encoding 1, bits per pixel,
// planes at offset 65 and bytes per plane line at 66 and 67; all 16-bit fields are little-endian.
Bytes header(uint8_t version, uint8_t bits, uint8_t planes, uint16_t width, uint16_t height,
             uint16_t bytes_per_line) {
    // Bytes left at zero include xmin and ymin at offsets 4 to 7, so the window starts at the
    // origin unless a case writes there.
    Bytes h(PCX_HEADER_SIZE, 0);
    h[0] = 0x0A;
    h[1] = version;
    h[2] = 1;
    h[3] = bits;
    // The header holds the last column and row, not the size: width 8 is stored as xmax 7, and
    // width 4097 as 0x00 then 0x10.
    h[8] = static_cast<uint8_t>((width - 1) & 0xFF);
    h[9] = static_cast<uint8_t>((width - 1) >> 8);
    h[10] = static_cast<uint8_t>((height - 1) & 0xFF);
    h[11] = static_cast<uint8_t>((height - 1) >> 8);
    h[65] = planes;
    h[66] = static_cast<uint8_t>(bytes_per_line & 0xFF);
    h[67] = static_cast<uint8_t>(bytes_per_line >> 8);
    return h;
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Gives each index its own colour, unlike the standard ones, so a match proves the header palette
// was read; index 15 gives 240, 15, 16.
std::array<uint8_t, 3> colour16(unsigned i) {
    return {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i + 1)};
}
// One distinct colour per index of the 256-colour palette; index 200 gives 200, 55, 0x92.
std::array<uint8_t, 3> colour256(unsigned i) { return {uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x5A)}; }

// 8 x 2 pixels, 16 colours, 2 bytes a plane line (one of them padding).
// Row 0 indexes 0 1 2 3 4 5 6 15, row 1 indexes 15 14 13 12 11 10 9 8; each
// plane holds one bit of the index, leftmost pixel in bit 7.
const std::vector<unsigned> INDEXES_16 = {0, 1, 2, 3, 4, 5, 6, 15, 15, 14, 13, 12, 11, 10, 9, 8};
// With version 3 the same bytes decode to the standard colours, so the version alone decides
// whether the header palette is used.
Bytes file16(uint8_t version = 5) {
    Bytes f = header(version, 1, 4, 8, 2, 2);
    for (unsigned i = 0; i < 16; ++i) {
        auto c = colour16(i);
        // The 16-colour palette sits in the header from offset 16, three bytes an entry.
        f[16 + 3 * i] = c[0];
        f[17 + 3 * i] = c[1];
        f[18 + 3 * i] = c[2];
    }
    // Each plane line is one data byte and its padding byte, planes 0 to 3 in turn; plane 0 takes
    // bit 0 of indexes 0 1 2 3 4 5 6 15, giving 0x55. All bytes are below C0h, so each stands for
    // itself.
    append(f, {0x55, 0x00, 0x33, 0x00, 0x0F, 0x00, 0x01, 0x00});                     // row 0
    // Row 1's plane bytes are 0xAA, 0xCC, 0xF0 and 0xFF, each written as a run of one (C1h then
    // the byte); those from C0h up would otherwise be read as counts.
    append(f, {0xC1, 0xAA, 0x00, 0xC1, 0xCC, 0x00, 0xC1, 0xF0, 0x00, 0xC1, 0xFF, 0x00});  // row 1
    return f;
}

// 4 x 2 pixels, 256 colours: row 0 indexes 0 200 255 192, row 1 63 64 64 64.
// Values of C0h and above are written as runs of one; the last three a run.
const std::vector<unsigned> INDEXES_256 = {0, 200, 255, 192, 63, 64, 64, 64};
Bytes palette256() {
    // The 256-colour palette follows the picture data: the marker byte, then 256 entries of three
    // bytes.
    Bytes p{PCX_PALETTE_MARKER};
    for (unsigned i = 0; i < 256; ++i) {
        auto c = colour256(i);
        append(p, {c[0], c[1], c[2]});
    }
    return p;
}
// 8 bits in one plane with 4 bytes a line leaves no padding; callers pass other data to test runs
// under the same header and palette.
Bytes file256(const Bytes& data = {0x00, 0xC1, 0xC8, 0xC1, 0xFF, 0xC1, 0xC0, 0x3F, 0xC3, 0x40}) {
    Bytes f = header(5, 8, 1, 4, 2, 4);
    append(f, data);
    append(f, palette256());
    return f;
}

PcxStatus decode(const Bytes& f, PcxImage& image) { return pcx_decode(f.data(), f.size(), image); }

// Checks one RGBA quad per expected colour, rows one after another, each fully opaque.
void expect_pixels(const PcxImage& image, const std::vector<std::array<uint8_t, 3>>& colours) {
    ASSERT_EQ(image.rgba.size(), colours.size() * 4);
    for (size_t i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE("pixel " + std::to_string(i));
        EXPECT_EQ(image.rgba[4 * i], colours[i][0]);
        EXPECT_EQ(image.rgba[4 * i + 1], colours[i][1]);
        EXPECT_EQ(image.rgba[4 * i + 2], colours[i][2]);
        EXPECT_EQ(image.rgba[4 * i + 3], 0xFF);
    }
}

TEST(PcxDecode, SixteenColoursFromPlanesAndHeaderPalette) {
    PcxImage image;
    ASSERT_EQ(decode(file16(), image), PcxStatus::OK);
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 2u);
    std::vector<std::array<uint8_t, 3>> expected;
    for (unsigned index : INDEXES_16) expected.push_back(colour16(index));
    expect_pixels(image, expected);
}

TEST(PcxDecode, SixteenColoursWithoutPaletteUseTheStandardColours) {
    PcxImage image;
    ASSERT_EQ(decode(file16(3), image), PcxStatus::OK);
    // Row 0: black, blue, green, cyan, red, magenta, brown, white.
    expect_pixels(image, {{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00},
                          {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
                          {0xAA, 0x55, 0x00}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
                          {0xFF, 0xFF, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0x55, 0x55},
                          {0x55, 0xFF, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0x55, 0xFF},
                          {0x55, 0x55, 0x55}});
}

TEST(PcxDecode, TwoHundredFiftySixColoursFromThePaletteAtTheEnd) {
    PcxImage image;
    ASSERT_EQ(decode(file256(), image), PcxStatus::OK);
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.height, 2u);
    std::vector<std::array<uint8_t, 3>> expected;
    for (unsigned index : INDEXES_256) expected.push_back(colour256(index));
    expect_pixels(image, expected);
}

// Runs that cross a line end, or run on past the last pixel, are taken and
// clipped; zero-length runs stand for nothing.
TEST(PcxDecode, RunsAcrossLinesAndPastTheEndAreClipped) {
    struct Case {
        const char* name;
        Bytes data;
    };
    // Every case must give all 8 pixels colour 7. FFh counts 63 pixels, 55 of them past the
    // picture; C0h pairs add no pixels, so 3 + 5 fill both lines.
    const Case cases[] = {
        {"one run over both lines", {0xC8, 0x07}},
        {"a run longer than the picture", {0xFF, 0x07}},
        {"zero-length runs between", {0xC0, 0x99, 0xC3, 0x07, 0xC0, 0x01, 0xC5, 0x07}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcxImage image;
        ASSERT_EQ(decode(file256(c.data), image), PcxStatus::OK);
        expect_pixels(image, std::vector<std::array<uint8_t, 3>>(8, colour256(7)));
    }
}

TEST(PcxDecode, BadFilesAreRefusedAndLeaveNoPicture) {
    auto with = [](Bytes f, size_t at, uint8_t value) {
        f[at] = value;
        return f;
    };
    auto cut = [](Bytes f, size_t drop) {
        f.resize(f.size() - drop);
        return f;
    };
    // 4096 by 4096 passes the size checks (it ends as TRUNCATED, not BAD_SIZE), yet two runs of 63
    // give only 126 of its 16777216 pixels.
    Bytes huge = header(5, 8, 1, 4096, 4096, 4096);
    append(huge, {0xFF, 0x00, 0xFF, 0x00});
    append(huge, palette256());
    // One column past the 4096 that the case above accepts.
    Bytes too_wide = header(5, 8, 1, 4097, 1, 4098);
    append(too_wide, palette256());
    // Four planes of 65535 bytes a line pass the size checks, and the single run of 63 bytes runs
    // out long before one line is filled.
    Bytes wide_lines = header(5, 1, 4, 8, 2, 0xFFFF);
    append(wide_lines, {0xFF, 0x00});
    Bytes no_marker = file256();
    // Overwrites the byte just before the palette, where palette256 puts the marker.
    no_marker[no_marker.size() - PCX_PALETTE_SIZE - 1] = 0x0B;
    Bytes backwards = file16();
    backwards[8] = 0;   // xmax 0 below xmin 5
    backwards[4] = 5;

    struct Case {
        const char* name;
        Bytes file;
        PcxStatus status;
    };
    const Case cases[] = {
        {"empty", {}, PcxStatus::NOT_PCX},
        {"shorter than a header", Bytes(100, 0x0A), PcxStatus::NOT_PCX},
        {"wrong manufacturer", with(file16(), 0, 0x0B), PcxStatus::NOT_PCX},
        {"not run-length encoded", with(file16(), 2, 0), PcxStatus::UNSUPPORTED},
        {"2 bits in 1 plane", with(with(file16(), 3, 2), 65, 1), PcxStatus::UNSUPPORTED},
        {"8 bits in 3 planes", with(file256(), 65, 3), PcxStatus::UNSUPPORTED},
        {"window ends before it starts", backwards, PcxStatus::BAD_SIZE},
        {"wider than the limit", too_wide, PcxStatus::BAD_SIZE},
        {"no bytes per line", with(with(file16(), 66, 0), 67, 0), PcxStatus::BAD_SIZE},
        {"lines shorter than the width", with(file256(), 66, 3), PcxStatus::BAD_SIZE},
        {"header only", cut(file16(), file16().size() - PCX_HEADER_SIZE), PcxStatus::TRUNCATED},
        {"last byte missing", cut(file16(), 1), PcxStatus::TRUNCATED},
        {"ends inside a run pair", cut(file16(), 2), PcxStatus::TRUNCATED},
        {"4096 x 4096 from four bytes", huge, PcxStatus::TRUNCATED},
        {"65535 bytes a line", wide_lines, PcxStatus::TRUNCATED},
        {"256 colours without the marker", no_marker, PcxStatus::NO_PALETTE},
        {"256 colours, palette cut short", cut(file256(), 1), PcxStatus::NO_PALETTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcxImage image;
        // The image starts with stale contents so each case checks that a refusal clears them.
        image.width = 9;
        image.rgba.assign(4, 1);
        // Statuses are compared by name so a failure prints readable names instead of numbers.
        EXPECT_STREQ(pcx_status_name(decode(c.file, image)), pcx_status_name(c.status));
        EXPECT_EQ(image.width, 0u);
        EXPECT_TRUE(image.rgba.empty());
    }
}

// The picture the build draws for the splash: a 640 x 480 picture in its own
// 16 colours, with the white title in its upper part.
TEST(PcxDecode, TheBuiltSplashPictureDecodes) {
    Bytes file = read_bytes(ROMWRIGHT_SPLASH_PICTURE);
    ASSERT_FALSE(file.empty()) << ROMWRIGHT_SPLASH_PICTURE;
    // Offsets 3 and 65 are bits per pixel and planes, as header() writes them: the splash uses the
    // 16-colour plane form.
    EXPECT_EQ(file[3], 1);    // 1 bit in 4 planes
    EXPECT_EQ(file[65], 4);
    PcxImage image;
    ASSERT_EQ(decode(file, image), PcxStatus::OK);
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    std::set<uint32_t> colours;
    bool white_title = false;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        // Packs red, green and blue into one number, dropping alpha, so distinct colours can be
        // counted.
        uint32_t rgb = uint32_t(image.rgba[i]) << 16 | uint32_t(image.rgba[i + 1]) << 8 | image.rgba[i + 2];
        colours.insert(rgb);
        // i / 4 is the pixel number and dividing by 640 gives its row, so white is looked for in
        // the top 120 of the 480 rows.
        white_title |= rgb == 0xFFFFFF && i / 4 / 640 < 120;
    }
    // At least 12 distinct colours shows the 16-colour palette was applied rather than a few fixed
    // ones.
    EXPECT_GE(colours.size(), 12u);
    EXPECT_TRUE(white_title);
}

}  // namespace
