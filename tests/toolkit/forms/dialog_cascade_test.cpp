// Where dialogs open: the cascade of places and colours by dialog depth, a
// place given back when a dialog goes, and the move up at the bottom.
#include <gtest/gtest.h>

#include "support/forms_fixture.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/screen_config.h"

namespace {

class DialogCascade : public FormsTest {};

// Place bundles what the cascade chooses for one dialog: its top row, its left column, and the
// index of the colour scheme its colours match, or -1 when none does.
struct Place {
    int16_t top, left;
    int scheme;
};

// place_of compares the window's SCHEME_ROLES colour bytes with each SCHEME_ROLES-long slice of
// the configured scheme table. The loop never stops early, so if two slices match, the higher
// index is reported.
Place place_of(int16_t h) {
    const WindowRec* w = form_window(h);
    const uint8_t* table = screen_config().scheme_table;
    int scheme = -1;
    for (int s = 0; s < SCHEME_COUNT; ++s)
        if (std::equal(w->colours, w->colours + SCHEME_ROLES, table + s * SCHEME_ROLES)) scheme = s;
    return {w->top, w->left, scheme};
}

// These two let EXPECT_EQ compare Place values and print a failing one as row, column and scheme.
bool operator==(const Place& a, const Place& b) {
    return a.top == b.top && a.left == b.left && a.scheme == b.scheme;
}
std::ostream& operator<<(std::ostream& os, const Place& p) {
    return os << "row " << p.top << " column " << p.left << " scheme " << p.scheme;
}

// The places follow the current depth, not the number of dialogs ever made. Depth one is row 3,
// column 2, and each further depth adds 2 rows and 3 columns. Schemes alternate 7, 1, 7. A dialog
// made after the top one goes takes its place, and after two go the next takes depth two again.
TEST_F(DialogCascade, EachDialogOpensTwoRowsLowerAndThreeColumnsFurther) {
    SectionDesc text{.text = "dialog"};
    int16_t first = form_create(WIN_DIALOG, 0, nullptr, &text, nullptr);
    int16_t second = form_create(WIN_DIALOG, 0, nullptr, &text, nullptr);
    int16_t third = form_create(WIN_DIALOG, 0, nullptr, &text, nullptr);
    EXPECT_EQ(place_of(first), (Place{3, 2, 7}));
    EXPECT_EQ(place_of(second), (Place{5, 5, 1}));
    EXPECT_EQ(place_of(third), (Place{7, 8, 7}));
    // ASSERT stops the test if the destroy fails, since the later places rely on the stack having
    // shrunk.
    ASSERT_EQ(form_destroy(third), 0);
    int16_t again = form_create(WIN_DIALOG, 0, nullptr, &text, nullptr);
    EXPECT_EQ(place_of(again), (Place{7, 8, 7})) << "the place of the dialog that went";
    ASSERT_EQ(form_destroy(again), 0);
    ASSERT_EQ(form_destroy(second), 0);
    EXPECT_EQ(place_of(form_create(WIN_DIALOG, 0, nullptr, &text, nullptr)), (Place{5, 5, 1}));
}

TEST_F(DialogCascade, FullHeightDialogAtDepthTwoMovesUpToKeepItsShadowOnScreen) {
    static const char tall[] = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20";
    SectionDesc small{.text = "small"};
    SectionDesc big{.text = tall};
    // Handle 100 is the first handle a fresh fixture gives, as the layout tests also expect.
    ASSERT_EQ(form_create(WIN_DIALOG, 0, nullptr, &small, nullptr), 100);
    int16_t h = form_create(WIN_DIALOG, 0, nullptr, &big, nullptr);
    // The cascade alone would put this depth-two dialog on row 5. At height 20 it opens on row 3
    // instead, while its column 5 and scheme 1 stay those of depth two.
    EXPECT_EQ(place_of(h), (Place{3, 5, 1}));
    EXPECT_EQ(form_window(h)->height, 20);
    // The next dialog cascades from where this one really opened.
    EXPECT_EQ(place_of(form_create(WIN_DIALOG, 0, nullptr, &small, nullptr)), (Place{5, 8, 7}));
}

TEST_F(DialogCascade, ShownDialogsStackWithOnlyTheTopOneShowingButtons) {
    SectionDesc text{.text = "dialog"};
    ButtonDesc ok{.label = "OK=Enter", .code = -1, .key = KEY_ENTER};
    ButtonDesc cancel{.label = "Cancel=ESC", .code = 0, .key = KEY_ESC};
    ok.next = &cancel;
    // Three dialogs with the same title, text and OK/Cancel chain are each created and shown, and
    // form_show must return 0 every time.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(form_show(form_create(WIN_DIALOG, 0, "Title", &text, &ok)), 0);
    // Each dialog takes five rows, so the next one, two rows down and three columns right, covers
    // the lower one's button row and bottom corner. Only the top dialog's buttons are visible,
    // with OK marked by the focus triangles.
    EXPECT_TRUE(screen_text_is({
        "  ╔══════════ Title ═══════════╗        ",
        "  ║dialog                      ║        ",
        "  ║──╔══════════ Title ═══════════╗     ",
        "  ║  ║dialog                      ║     ",
        "  ╚══║──╔══════════ Title ═══════════╗  ",
        "     ║  ║dialog                      ║  ",
        "     ╚══║────────────────────────────║  ",
        "        ║ ►OK=Enter◄  <Cancel=ESC>   ║  ",
        "        ╚════════════════════════════╝  ",
    }, DumpRect{3, 0, 9, 40}));
}

}  // namespace
