// A form taller than its window: PgUp and PgDn, the form's scroll bar (arrows
// and track), moving the focus out of view, and the one-row scroll that moves
// cells in the video buffer giving the same screen as a full redraw.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "run_script.h"
#include "toolkit/forms/form_scroll.h"
#include "toolkit/forms/forms.h"
#include "toolkit/forms/run_loop.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/screen/video_buffer.h"

namespace {

class FormScroll : public ScriptedRun {};

// Thirty one-row fields under a line of text: 32 content rows in a dialog of
// 18 client rows.
struct TallForm {
    std::array<std::array<char, 8>, 30> values{};
    std::array<std::string, 30> labels;
    std::array<ItemDesc, 30> items{};
    SectionDesc section{.text = "Thirty fields"};
    ButtonDesc cancel{.label = "Cancel=ESC", .code = 0, .key = KEY_ESC};
    explicit TallForm(uint32_t flags = 0) {
        for (size_t i = 0; i < items.size(); ++i) {
            labels[i] = "Field " + std::to_string(i);
            std::snprintf(values[i].data(), values[i].size(), "v%zu", i);
            items[i] = ItemDesc{.type = ITEM_TEXT, .label_row = -1, .label = labels[i].c_str(),
                                .value_row_offset = 0, .value_column_offset = 10, .display_width = 7,
                                .length = 7, .value = values[i].data(), .flags = flags};
            if (i > 0) items[i - 1].next = &items[i];
        }
        section.items = &items[0];
    }
};

std::vector<ScreenCell> client_cells(const WindowRec& w) {
    std::vector<ScreenCell> cells;
    for (int row = w.first_client_row; row <= w.last_client_row; ++row)
        for (int c = w.left; c < w.left + w.width; ++c) cells.push_back(video_load(row * 80 + c));
    return cells;
}

TEST_F(FormScroll, PageKeysMoveByAPageLessOneRowAndTheFocusStaysInView) {
    TallForm f;
    int16_t h = form_create(WIN_DIALOG, 0, "TALL", &f.section, &f.cancel);
    ASSERT_EQ(form_show(h), 0);
    const WindowRec* w = form_window(h);
    ASSERT_EQ(w->client_rows, 16);
    ASSERT_EQ(w->content_rows, 32);
    ASSERT_EQ(w->pages, 2);
    key(KEY_PGDN);
    then([w] {
        EXPECT_EQ(w->scroll_top, 15);
        EXPECT_EQ(w->current_item, 13) << "the first field at or below row 15";
        EXPECT_TRUE(screen_text_is({"Field 13  v13"}, DumpRect{w->first_client_row, w->left + 1, 1, 13}));
    });
    key(KEY_PGDN);   // 15 + 16 < 32: one more page
    then([w] { EXPECT_EQ(w->scroll_top, 30); });
    key(KEY_PGDN);   // nothing more below
    then([w] { EXPECT_EQ(w->scroll_top, 30); });
    key(KEY_PGUP);
    then([w] {
        EXPECT_EQ(w->scroll_top, 15);
        EXPECT_EQ(w->current_item, 28) << "the last field still in view";
    });
    key(KEY_PGUP);
    key(KEY_PGUP);
    then([w] { EXPECT_EQ(w->scroll_top, 0); });
    RunResult r = run_to_escape(h);
    EXPECT_EQ(r.item, &f.items[13]);
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(FormScroll, MovingTheFocusOutOfViewScrollsJustEnough) {
    TallForm f;
    int16_t h = form_create(WIN_DIALOG, 0, "TALL", &f.section, &f.cancel);
    ASSERT_EQ(form_show(h), 0);
    const WindowRec* w = form_window(h);
    for (int i = 0; i < 14; ++i) key(KEY_DOWN);
    then([w] {
        EXPECT_EQ(w->current_item, 14);
        EXPECT_EQ(w->scroll_top, 1) << "the item's row becomes the last client row";
    });
    key(KEY_CTRL_END);
    then([w] {
        EXPECT_EQ(w->current_item, 29);
        EXPECT_EQ(w->scroll_top, 16);
    });
    key(KEY_CTRL_HOME);
    then([w] {
        EXPECT_EQ(w->current_item, 0);
        EXPECT_EQ(w->scroll_top, 2) << "the item's row becomes the first client row";
    });
    key(KEY_UP);   // no row above item 0: the content scrolls one row
    key(KEY_UP);
    then([w] {
        EXPECT_EQ(w->scroll_top, 0);
        EXPECT_EQ(w->current_item, 0);
    });
    run_to_escape(h);
    EXPECT_EQ(form_destroy(h), 0);
}

TEST_F(FormScroll, ScrollBarArrowsAndTrack) {
    TallForm f;
    int16_t h = form_create(WIN_DIALOG, 0, "TALL", &f.section, &f.cancel);
    ASSERT_EQ(form_show(h), 0);
    const WindowRec* w = form_window(h);
    const int column = w->right_inner_column;
    click(w->last_client_row, column);   // the down arrow: press and release each step
    then([w] { EXPECT_EQ(w->scroll_top, 2); });
    click(w->first_client_row + 1 + 13, column);   // the last track cell: the end
    then([w] {
        EXPECT_EQ(w->scroll_top, 16);
        EXPECT_EQ(w->current_item, 14) << "the focus went to the first field in view";
    });
    click(w->first_client_row + 1 + 7, column);   // 7 * (32 - 16) / (16 - 2)
    then([w] { EXPECT_EQ(w->scroll_top, 8); });
    click(w->first_client_row, column);   // the up arrow
    then([w] { EXPECT_EQ(w->scroll_top, 6); });
    run_to_escape(h);
    EXPECT_EQ(form_destroy(h), 0);
}

// A field with flag 2000h ends the run with 24 whenever the focus leaves it:
// by Up and Down, by a page, by Ctrl-Home and Ctrl-End, and when a step of the
// scroll bar's arrows takes it out of view. A jump of the track hands the focus
// to the first field in view without ending the run.
TEST_F(FormScroll, LeavingAFieldWithFlag2000hEndsWith24ByEveryWay) {
    using Act = std::function<void(FormScroll&, const WindowRec&)>;
    const auto keys = [](std::vector<uint16_t> codes) {
        return Act([codes](FormScroll& t, const WindowRec&) {
            for (uint16_t k : codes) t.key(k);
        });
    };
    const auto down_arrow = [](FormScroll& t, const WindowRec& w) { t.click(w.last_client_row, w.right_inner_column); };
    const auto up_arrow = [](FormScroll& t, const WindowRec& w) { t.click(w.first_client_row, w.right_inner_column); };
    struct Case {
        const char* name;
        int16_t flagged;     // the field with flag 2000h
        Act reach;           // gets the focus to it
        Act leave;
        int16_t code;
        int16_t item;        // the focus afterwards
    };
    const Case cases[] = {
        {"Down", 0, keys({}), keys({KEY_DOWN}), 24, 1},
        {"Up", 1, keys({KEY_DOWN}), keys({KEY_UP}), 24, 0},
        {"PgDn", 0, keys({}), keys({KEY_PGDN}), 24, 13},
        {"PgUp", 29, keys({KEY_CTRL_END}), keys({KEY_PGUP}), 24, 14},
        {"Ctrl-End", 0, keys({}), keys({KEY_CTRL_END}), 24, 29},
        {"Ctrl-Home", 29, keys({KEY_CTRL_END}), keys({KEY_CTRL_HOME}), 24, 0},
        // Field 0 is on content row 2: the third one-row step takes it out of view.
        {"down arrow", 0, keys({}), [&](FormScroll& t, const WindowRec& w) { down_arrow(t, w); down_arrow(t, w); },
         24, 1},
        {"up arrow", 29, keys({KEY_CTRL_END}), up_arrow, 24, 28},
        {"track", 0, keys({}),
         [](FormScroll& t, const WindowRec& w) { t.click(w.first_client_row + 1 + 13, w.right_inner_column); },
         0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh toolkit: a step an earlier case left untaken goes with it.
        toolkit_shutdown();
        start_screen(25);
        ASSERT_EQ(toolkit_startup(0), 0);
        const int untaken_before = steps_left();
        TallForm f;
        f.items[size_t(c.flagged)].flags = ITEM_FLAG_END_ON_LEAVE;
        int16_t h = form_create(WIN_DIALOG, 0, "TALL", &f.section, &f.cancel);
        ASSERT_EQ(form_show(h), 0);
        const WindowRec& w = *form_window(h);
        c.reach(*this, w);
        then([&w, c] { ASSERT_EQ(w.current_item, c.flagged); });
        c.leave(*this, w);
        key(KEY_ESC);
        RunResult r{};
        EXPECT_EQ(form_run(h, &r), 0);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(w.current_item, c.item);
        // A run that ends with 24 leaves the closing Esc untaken.
        EXPECT_EQ(steps_left() - untaken_before, c.code == 24 ? 1 : 0);
        EXPECT_EQ(form_destroy(h), 0);
    }
}

// Options bit 0: entering another section scrolls the whole section into view
// where it fits, then the item rule still applies.
TEST_F(FormScroll, EnteringASectionScrollsItIntoViewWithOptionBit0) {
    for (int16_t options : {0, 1}) {
        SCOPED_TRACE(options);
        TallForm f;
        // Two sections: fields 0-19 and 20-29 (rows 21 to 31 with the text row).
        f.items[19].next = nullptr;
        SectionDesc second{.text = "Second section", .items = &f.items[20]};
        f.section.next = &second;
        int16_t h = form_create(WIN_DIALOG, options, "TALL", &f.section, &f.cancel);
        ASSERT_EQ(form_show(h), 0);
        const WindowRec* w = form_window(h);
        ASSERT_EQ(w->sections[1].top_row, 22);
        for (int i = 0; i < 20; ++i) key(KEY_TAB);   // to field 20, the second section's first
        then([w, options] {
            EXPECT_EQ(w->current_item, 20);
            EXPECT_EQ(w->current_section, 1);
            // The section: its text on row 22, a blank row, fields on rows 24..33.
            // Without the option only the field's row 24 comes into view as the
            // last client row; with it the whole section ends at the last row.
            EXPECT_EQ(w->scroll_top, options ? 34 - 16 : 24 + 1 - 16);
        });
        RunResult r = run_to_escape(h);
        EXPECT_EQ(r.section, &second);
        EXPECT_EQ(form_destroy(h), 0);
    }
}

TEST(FormTrack, PositionFollowsTheRule) {
    struct Case {
        int16_t p, s, t, top;
    };
    const Case cases[] = {{0, 2, 40, 0}, {5, 1, 40, 0}, {13, 16, 32, 16}, {7, 16, 32, 8}, {0, 16, 32, 0}, {12, 16, 32, 13}};
    for (const Case& c : cases) EXPECT_EQ(form_track_position(c.p, c.s, c.t), c.top) << c.p << " " << c.s;
}

// The one-row scroll moves cells on the direct path and redraws all on the
// BIOS path; either way the client area is what a full redraw shows.
TEST(FormScrollPaths, OneRowScrollEqualsAFullRedraw) {
    for (bool bios : {false, true}) {
        SCOPED_TRACE(bios ? "BIOS output" : "direct output");
        forms_test_reset();
        ASSERT_EQ(screen_init_headless(25, bios ? SCREEN_OPT_BIOS_OUTPUT : 0), 0);
        ASSERT_EQ(toolkit_startup(bios ? SCREEN_OPT_BIOS_OUTPUT : 0), 0);
        TallForm f;
        f.section.text = "A section text long enough to be wrapped over two rows of the window, as a "
                         "dialog's text often is; the rows scroll with the fields below it.";
        int16_t h = form_create(WIN_DIALOG, 0, "TALL", &f.section, &f.cancel);
        ASSERT_EQ(form_show(h), 0);
        WindowRec* w = form_window(h);
        for (int step = 0; step < 6; ++step) {
            scroll_down_one(h);
            std::vector<ScreenCell> scrolled = client_cells(*w);
            redraw_client(h, w->current_item);
            EXPECT_EQ(client_cells(*w), scrolled) << "down, step " << step;
        }
        for (int step = 0; step < 6; ++step) {
            scroll_up_one(h);
            std::vector<ScreenCell> scrolled = client_cells(*w);
            redraw_client(h, w->current_item);
            EXPECT_EQ(client_cells(*w), scrolled) << "up, step " << step;
        }
        EXPECT_EQ(form_destroy(h), 0);
        toolkit_shutdown();
    }
    forms_test_reset();
}

}  // namespace
