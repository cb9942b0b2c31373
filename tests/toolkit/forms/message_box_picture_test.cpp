// Message boxes as a screen shows them: the minimum width, the place near the
// bottom at every screen height, the shadow, the default button's marks.
#include <gtest/gtest.h>

#include "support/forms_fixture.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/terminal/input/keys.h"

namespace {

class MessageBoxPicture : public FormsTest {};

// emplace never replaces a key, so a scheme that already names 0x07 or 0x17 keeps its own letter.
// Otherwise shadow cells read 's' and the 0x17 background reads '.'.
std::map<uint8_t, char> with_background(std::map<uint8_t, char> legend) {
    legend.emplace(0x07, 's');
    legend.emplace(0x17, '.');
    return legend;
}

// Ten characters of text and the Continue button give a frame 20 columns wide. On 25 rows it spans
// rows 18 to 22, so its bottom is row 22, that is 25 - 3. The shadow runs two columns to the right
// and one row down.
TEST_F(MessageBoxPicture, TenCharactersAndContinueMakeTheMinimumWidthTwoRowsAboveTheBottom) {
    // The background fill gives every uncovered cell the ░ and the '.' seen around the box.
    fill_background(0xB0, 0x17);
    SectionDesc text{.text = "0123456789"};
    ButtonDesc ok{.label = "Continue", .code = 0, .key = KEY_ENTER};
    int16_t h = form_create(WIN_ERROR, 0, "ERROR", &text, &ok);
    // The first form on a fresh fixture gets handle 100.
    ASSERT_EQ(h, 100);
    ASSERT_EQ(form_show(h), 0);
    // Scheme 4: a = frame and text, j = focus bar; s = shadow, . = background.
    EXPECT_TRUE(screen_picture_is(DumpRect{18, 35, 0, 22}, {
        {"╔═════ ERROR ══════╗░░", "aaaaaaaaaaaaaaaaaaaa.."},
        {"║0123456789        ║░░", "aaaaaaaaaaaaaaaaaaaass"},
        {"║──────────────────║░░", "aaaaaaaaaaaaaaaaaaaass"},
        {"║ ►Continue◄       ║░░", "aajjjjjjjjjjaaaaaaaass"},
        {"╚══════════════════╝░░", "aaaaaaaaaaaaaaaaaaaass"},
        {"░░░░░░░░░░░░░░░░░░░░░░", "..ssssssssssssssssssss"},
    }, with_background(scheme_legend(4))));
}

// Each height puts the top at rows - 7 (25 gives 18, 43 gives 36, 50 gives 43). With a box 5 rows
// tall, the bottom is then rows - 3.
TEST_F(MessageBoxPicture, WarningBoxEndsTwoRowsAboveTheBottomAtEveryHeight) {
    struct Case {
        int rows;
        int16_t top;
        const char* shadow_row;   // the row under the box: one-column shadow above 25 rows
        const char* side;
    };
    const Case cases[] = {
        {25, 18, "..ssssssssssssssssssss.", "ss."},
        {43, 36, "..sssssssssssssssssss..", "s.."},
        {50, 43, "..sssssssssssssssssss..", "s.."},
    };
    for (const Case& c : cases) {
        // Every case starts a new screen, so no box from the case before is left on it.
        start_screen(c.rows);
        fill_background(0xB0, 0x17);
        SectionDesc text{.text = "0123456789"};
        ButtonDesc ok{.label = "Continue", .code = 0, .key = KEY_ENTER};
        int16_t h = form_create(WIN_WARNING, 0, "Warning", &text, &ok);
        ASSERT_EQ(form_show(h), 0);
        const WindowRec* w = form_window(h);
        EXPECT_EQ(w->top, c.top) << c.rows;
        EXPECT_EQ(w->top + w->height - 1, c.rows - 3) << "the frame ends two rows above the bottom row";
        // Twenty 'e' columns cover the frame, followed by the case's three columns to its right:
        // two shadow columns at 25 rows, one above that.
        std::string frame = std::string("eeeeeeeeeeeeeeeeeeee") + c.side;
        EXPECT_TRUE(screen_picture_is(DumpRect{c.top, 35, 0, 23}, {
            {"╔════ Warning ═════╗░░░", "eeeeeeeeeeeeeeeeeeee..."},
            {"║0123456789        ║░░░", frame},
            {"║──────────────────║░░░", frame},
            {"║ ►Continue◄       ║░░░", "eejjjjjjjjjjeeeeeeee" + std::string(c.side)},
            {"╚══════════════════╝░░░", frame},
            {"░░░░░░░░░░░░░░░░░░░░░░░", c.shadow_row},
        }, with_background({{0xE0, 'e'}, {0x8F, 'j'}})))
            << c.rows << " rows";
    }
}

}  // namespace
