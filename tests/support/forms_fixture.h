#pragma once
// The forms test fixture and picture helpers: a headless screen of 25, 43 or 50
// rows with the forms' start values, pictures of a rectangle as text and
// attribute map side by side, a background that shows shadows and restores,
// and the rectangle a window covers.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/screen_dump.h"
#include "toolkit/forms/forms.h"

// Every layer the forms use back to its state at load, forms included.
void forms_test_reset();

// One row of a picture: its text and its attribute map.
using PictureRow = std::pair<std::string, std::string>;

// Success when both the text and the attribute map of the rectangle equal the
// expected rows; a failure shows the pictures side by side.
::testing::AssertionResult screen_picture_is(DumpRect rect, const std::vector<PictureRow>& rows,
                                             const std::map<uint8_t, char>& legend);

// Fills the whole screen with one character in one attribute.
void fill_background(uint8_t character, uint8_t attribute);

// The window's frame plus its shadow (one row below, two columns to the right).
DumpRect window_rect(int16_t handle);

// One letter per role of a colour scheme of the table in use, roles 0..10 as
// 'a'..'k'; roles that share a byte share the first role's letter.
std::map<uint8_t, char> scheme_legend(int scheme);

class FormsTest : public ::testing::Test {
protected:
    // rows: 25, 43 or 50.
    void start_screen(int rows);
    void SetUp() override { start_screen(25); }
    void TearDown() override;
};
