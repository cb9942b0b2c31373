// The mouse ring and its splitter, the driver calls, and terminal mouse
// reports on their way to next_event: report -> driver -> ring -> cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/terminal/platform/counters.h"
#include "toolkit/terminal/input/mouse_state.h"
#include "toolkit/terminal/screen/screen_state.h"
#include "toolkit/terminal/input/events.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/display/mouse_setup.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/input/next_event.h"

namespace {

struct Entry {
    uint16_t type;
    int16_t x, y;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> drain_ring() {
    std::vector<Entry> out;
    MouseEntry e{};
    while (mouse_ring_take(e)) out.push_back({e.type, e.x, e.y});
    return out;
}

// The toolkit's set-up of the mouse: reset, show, handler for every event.
void install_toolkit_handler() {
    ASSERT_NE(mousedrv_reset(), -1);
    mousedrv_show();
    mousedrv_swap_handler(0xFF, mousedrv_callback, nullptr, nullptr);
}

class MouseRing : public ::testing::Test {
protected:
    void SetUp() override { headless_reset(); }
};

TEST_F(MouseRing, SplitterQueuesOneEntryPerBitLowestFirst) {
    struct Case {
        const char* name;
        uint16_t mask;
        std::vector<uint16_t> types;
    };
    const Case cases[] = {
        {"move and left press", MOUSE_MOVED | MOUSE_LEFT_DOWN, {1, 2}},
        {"left release and right press", MOUSE_LEFT_UP | MOUSE_RIGHT_DOWN, {4, 8}},
        {"all five", 0x1F, {1, 2, 4, 8, 16}},
        {"middle button bits", MOUSE_MIDDLE_DOWN | MOUSE_MIDDLE_UP, {32, 64}},
        {"nothing", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse_reset();
        mouse_split(c.mask, 16, 24);
        std::vector<Entry> expected;
        for (uint16_t t : c.types) expected.push_back({t, 16, 24});
        EXPECT_EQ(drain_ring(), expected);
    }
}

TEST_F(MouseRing, FullRingKeepsTheFirstSevenAndDropsTheRest) {
    for (int16_t i = 0; i < 10; ++i) mouse_split(MOUSE_MOVED, i, 0);
    std::vector<Entry> kept = drain_ring();
    ASSERT_EQ(kept.size(), 7u);
    for (int16_t i = 0; i < 7; ++i) EXPECT_EQ(kept[i].x, i);
    // Once read, the slots take events again; the ring wraps around.
    for (int16_t i = 20; i < 25; ++i) mouse_split(MOUSE_MOVED, i, 0);
    std::vector<Entry> again = drain_ring();
    ASSERT_EQ(again.size(), 5u);
    EXPECT_EQ(again.front().x, 20);
    EXPECT_EQ(again.back().x, 24);
}

TEST_F(MouseRing, ASplitReportThatOverflowsKeepsItsFirstBits) {
    for (int i = 0; i < 5; ++i) mouse_split(MOUSE_MOVED, 0, 0);
    mouse_split(MOUSE_MOVED | MOUSE_LEFT_DOWN | MOUSE_LEFT_UP, 8, 8);
    std::vector<Entry> kept = drain_ring();
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(kept[5], (Entry{MOUSE_MOVED, 8, 8}));
    EXPECT_EQ(kept[6], (Entry{MOUSE_LEFT_DOWN, 8, 8}));
}

TEST_F(MouseRing, ResetEmptiesTheRingAndTellsWhetherADriverAnswers) {
    mouse_split(MOUSE_MOVED, 0, 0);
    EXPECT_EQ(mousedrv_reset(), 3);
    EXPECT_TRUE(drain_ring().empty());

    mouse_split(MOUSE_MOVED, 0, 0);
    headless_set_mouse_driver(false);
    EXPECT_EQ(mousedrv_reset(), -1);
    EXPECT_TRUE(drain_ring().empty());
}

TEST_F(MouseRing, MouseOffMakesNoDriverCallAndDeliversNothing) {
    g_mouse.off = -1;
    uint16_t old_mask = 7;
    MouseHandler old_routine = mousedrv_callback;
    mousedrv_swap_handler(0xFF, mousedrv_callback, &old_mask, &old_routine);
    mousedrv_show();
    mousedrv_hide();
    mousedrv_set_position(0, 0);
    mousedrv_set_vertical_range(0, 399);
    headless_push_mouse(MOUSE_MOVED | MOUSE_LEFT_DOWN, 8, 8);
    EXPECT_EQ(terminal_counters().mouse_driver_calls, 0u);
    EXPECT_EQ(old_mask, 0);
    EXPECT_EQ(old_routine, nullptr);
    EXPECT_TRUE(drain_ring().empty());
}

TEST_F(MouseRing, SwapHandlerGivesBackThePreviousOne) {
    uint16_t old_mask = 1;
    MouseHandler old_routine = mousedrv_callback;
    mousedrv_swap_handler(0xFF, mousedrv_callback, &old_mask, &old_routine);
    EXPECT_EQ(old_mask, 0);
    EXPECT_EQ(old_routine, nullptr);
    mousedrv_swap_handler(0, nullptr, &old_mask, &old_routine);
    EXPECT_EQ(old_mask, 0xFF);
    EXPECT_EQ(old_routine, &mousedrv_callback);
    headless_push_mouse(MOUSE_MOVED, 8, 8);
    EXPECT_TRUE(drain_ring().empty());
}

TEST_F(MouseRing, HandlerMaskFiltersTheReportedConditions) {
    mousedrv_swap_handler(MOUSE_LEFT_DOWN | MOUSE_LEFT_UP, mousedrv_callback, nullptr, nullptr);
    headless_push_mouse(MOUSE_MOVED | MOUSE_LEFT_DOWN, 40, 16);
    headless_push_mouse(MOUSE_MOVED, 48, 16);
    EXPECT_EQ(drain_ring(), (std::vector<Entry>{{MOUSE_LEFT_DOWN, 40, 16}}));
}

TEST_F(MouseRing, PointerShowAndHideAreCounted) {
    install_toolkit_handler();
    EXPECT_EQ(g_mouse.pointer_level, 0);
    mousedrv_hide();
    mousedrv_hide();
    EXPECT_EQ(g_mouse.pointer_level, -2);
    mousedrv_show();
    mousedrv_show();
    EXPECT_EQ(g_mouse.pointer_level, 0);
    mousedrv_show();   // more shows than hides do not show it "twice"
    EXPECT_EQ(g_mouse.pointer_level, 0);
}

// Terminal reports, through the driver and the ring, to next_event's cells.
TEST_F(MouseRing, SgrReportsBecomeEventsInCells) {
    struct Step {
        const char* report;
        std::vector<Entry> ring;
    };
    const Step steps[] = {
        {"\x1b[<35;11;6M", {{MOUSE_MOVED, 80, 40}}},
        {"\x1b[<35;11;6M", {}},                                   // no change, no report
        {"\x1b[<0;11;6M", {{MOUSE_LEFT_DOWN, 80, 40}}},
        {"\x1b[<32;12;6M", {{MOUSE_MOVED, 88, 40}}},               // drag
        {"\x1b[<0;12;6m", {{MOUSE_LEFT_UP, 88, 40}}},
        {"\x1b[<2;1;1M", {{MOUSE_MOVED, 0, 0}, {MOUSE_RIGHT_DOWN, 0, 0}}},
        {"\x1b[<2;1;1m", {{MOUSE_RIGHT_UP, 0, 0}}},
        {"\x1b[<1;1;1M", {{MOUSE_MIDDLE_DOWN, 0, 0}}},
        {"\x1b[<1;1;1m", {{MOUSE_MIDDLE_UP, 0, 0}}},
        {"\x1b[<64;5;5M", {}},                                    // wheel: no driver event
        {"\x1b[<16;1;50M", {{MOUSE_MOVED, 0, 392}, {MOUSE_LEFT_DOWN, 0, 392}}},   // Ctrl-click, row 49
        {"\x1b[<0;1;50m", {{MOUSE_LEFT_UP, 0, 392}}},
    };
    install_toolkit_handler();
    mousedrv_set_vertical_range(0, 399);   // a 50-row screen
    for (const Step& s : steps) {
        SCOPED_TRACE(s.report);
        headless_push_bytes(s.report, std::char_traits<char>::length(s.report));
        EXPECT_EQ(drain_ring(), s.ring);
    }
}

TEST_F(MouseRing, X10ReportsAreUnderstoodToo) {
    install_toolkit_handler();
    // Press at column 3, row 2 (1-based, + 32), then a release that names no button.
    std::string press = "\x1b[M" + std::string{char(32 + 0), char(32 + 3), char(32 + 2)};
    std::string release = "\x1b[M" + std::string{char(32 + 3), char(32 + 3), char(32 + 2)};
    headless_push_bytes(press.data(), press.size());
    headless_push_bytes(release.data(), release.size());
    EXPECT_EQ(drain_ring(), (std::vector<Entry>{{MOUSE_MOVED, 16, 8}, {MOUSE_LEFT_DOWN, 16, 8}, {MOUSE_LEFT_UP, 16, 8}}));
}

TEST_F(MouseRing, HugeCoordinatesAreClampedNotWrapped) {
    install_toolkit_handler();
    const char* huge = "\x1b[<0;99999999999;4294967296M";
    headless_push_bytes(huge, std::char_traits<char>::length(huge));
    const char* zero = "\x1b[<0;0;0m";
    headless_push_bytes(zero, std::char_traits<char>::length(zero));
    // The pointer stops in the last cell of its range: column 79, row 24. The
    // press lies outside the screen, so neither it nor its release is a click.
    EXPECT_EQ(drain_ring(), (std::vector<Entry>{{MOUSE_MOVED, 79 * 8, 24 * 8}, {MOUSE_MOVED, 0, 0}}));
    EXPECT_EQ(kbd_peek(), 0);
}

// The driver keeps its pointer inside its range: a terminal larger than the
// screen reports cells the PC's pointer could never reach.
TEST_F(MouseRing, TerminalReportsStayInsideThePointerRange) {
    struct Case {
        const char* name;
        int16_t range_max;   // vertical range 0..range_max; 0: as the reset left it
        const char* report;
        std::vector<Entry> ring;
    };
    const Case cases[] = {
        {"below row 24 of a 25-row screen", 0, "\x1b[<35;1;40M", {{MOUSE_MOVED, 0, 192}}},
        {"right of column 79", 0, "\x1b[<35;120;3M", {{MOUSE_MOVED, 632, 16}}},
        {"a click on row 24 itself", 0, "\x1b[<0;80;25M",
         {{MOUSE_MOVED, 632, 192}, {MOUSE_LEFT_DOWN, 632, 192}}},
        {"row 49 of a 50-row VGA screen", 399, "\x1b[<0;1;50M",
         {{MOUSE_MOVED, 0, 392}, {MOUSE_LEFT_DOWN, 0, 392}}},
        {"below a 50-row screen", 399, "\x1b[<35;200;60M", {{MOUSE_MOVED, 632, 392}}},
        {"below a 43-row EGA screen", 343, "\x1b[<35;1;44M", {{MOUSE_MOVED, 0, 336}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        install_toolkit_handler();
        if (c.range_max != 0) mousedrv_set_vertical_range(0, c.range_max);
        headless_push_bytes(c.report, std::char_traits<char>::length(c.report));
        EXPECT_EQ(drain_ring(), c.ring);
    }
    // The range bounds the driver's own moves too, and a reset gives back 0..199.
    mousedrv_set_vertical_range(399, 0);
    mousedrv_set_position(1000, 1000);
    EXPECT_EQ(g_mouse.x, 632);
    EXPECT_EQ(g_mouse.y, 392);
    ASSERT_NE(mousedrv_reset(), -1);
    mousedrv_set_position(1000, 1000);
    EXPECT_EQ(g_mouse.y, 192);
}

// A terminal larger than the screen: a click beside or below the screen is no
// click on the edge cell (a frame, a scroll arrow); a drag that leaves the screen
// ends with its release on the edge.
TEST_F(MouseRing, ClicksOutsideTheScreenAreNotDelivered) {
    struct Case {
        const char* name;
        int16_t range_max;
        const char* reports;
        std::vector<Entry> ring;
    };
    const Case cases[] = {
        {"left click right of column 79", 0, "\x1b[<0;90;3M\x1b[<0;90;3m", {{MOUSE_MOVED, 632, 16}}},
        {"right click below row 24", 0, "\x1b[<2;10;30M\x1b[<2;10;30m", {{MOUSE_MOVED, 72, 192}}},
        {"click below a 43-row screen", 343, "\x1b[<0;5;45M\x1b[<0;5;45m", {{MOUSE_MOVED, 32, 336}}},
        {"press outside, release inside", 0, "\x1b[<0;100;1M\x1b[<0;3;1m",
         {{MOUSE_MOVED, 632, 0}, {MOUSE_MOVED, 16, 0}}},
        {"drag from the screen ends outside", 0, "\x1b[<0;78;5M\x1b[<32;95;5M\x1b[<0;95;5m",
         {{MOUSE_MOVED, 616, 32}, {MOUSE_LEFT_DOWN, 616, 32}, {MOUSE_MOVED, 632, 32}, {MOUSE_LEFT_UP, 632, 32}}},
        {"legacy release outside after a press inside", 0, "\x1b[<0;2;2M\x1b[<3;99;2m",
         {{MOUSE_MOVED, 8, 8}, {MOUSE_LEFT_DOWN, 8, 8}, {MOUSE_MOVED, 632, 8}, {MOUSE_LEFT_UP, 632, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        install_toolkit_handler();
        if (c.range_max != 0) mousedrv_set_vertical_range(0, c.range_max);
        headless_push_bytes(c.reports, std::char_traits<char>::length(c.reports));
        EXPECT_EQ(drain_ring(), c.ring);
        EXPECT_EQ(g_mouse.buttons, 0);
    }
}

// Esc typed just before a mouse report, both in one read: the Esc is a key of
// its own, not an Alt prefix that the report would swallow.
TEST_F(MouseRing, EscBeforeAMouseReportInOneReadIsTheEscKey) {
    const std::string x10 = "\x1b\x1b[M" + std::string{char(32 + 0), char(32 + 5), char(32 + 5)};
    const std::string cases[] = {"\x1b\x1b[<0;5;5M", x10};
    for (const std::string& bytes : cases) {
        headless_reset();
        install_toolkit_handler();
        headless_push_bytes(bytes.data(), bytes.size());
        headless_advance(100);
        EXPECT_EQ(drain_ring(), (std::vector<Entry>{{MOUSE_MOVED, 32, 32}, {MOUSE_LEFT_DOWN, 32, 32}}));
        ASSERT_EQ(kbd_peek(), 0xFF);
        EXPECT_EQ(kbd_read(), KEY_ESC);
        EXPECT_EQ(kbd_peek(), 0);
    }
}

// The layer's own mouse set-up: the pointer's vertical range follows the rows
// of the screen set up, so the last row is reachable and none below it.
TEST_F(MouseRing, SetUpCoversTheRowsInUseAndShutDownGivesTheHandlerBack) {
    struct Case {
        int rows;
        uint16_t options;
        const char* last_row_click;   // a press on the screen's last row
        const char* below_click;      // a press one row below it
        int16_t last_y;
    };
    const Case cases[] = {
        {25, 0, "\x1b[<0;1;25M", "\x1b[<0;1;26M", 192},
        {43, 0, "\x1b[<0;1;43M", "\x1b[<0;1;44M", 336},
        {50, 0, "\x1b[<0;1;50M", "\x1b[<0;1;51M", 392},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        headless_reset();
        screen_state_reset();
        ASSERT_EQ(screen_init_headless(c.rows, c.options), 0);
        ASSERT_EQ(g_screen.config.rows, c.rows);
        mouse_setup(c.options);
        EXPECT_EQ(g_mouse.off, 0);
        EXPECT_EQ(g_mouse.range_y_max, c.rows * 8 - 1);
        EXPECT_EQ(g_mouse.pointer_level, 0);
        EXPECT_EQ(g_mouse.handler, &mousedrv_callback);
        headless_push_bytes(c.below_click, std::char_traits<char>::length(c.below_click));
        headless_push_bytes(c.last_row_click, std::char_traits<char>::length(c.last_row_click));
        EXPECT_EQ(drain_ring(), (std::vector<Entry>{{MOUSE_MOVED, 0, c.last_y}, {MOUSE_LEFT_DOWN, 0, c.last_y}}));
        mouse_shutdown();
        EXPECT_EQ(g_mouse.handler, nullptr);
        EXPECT_EQ(g_mouse.pointer_level, -1);
    }
    // /p: the driver is never called; no driver: the mouse is off.
    headless_reset();
    mouse_setup(SCREEN_OPT_NO_MOUSE);
    EXPECT_EQ(g_mouse.off, -1);
    EXPECT_EQ(terminal_counters().mouse_driver_calls, 0u);
    mouse_shutdown();
    EXPECT_EQ(terminal_counters().mouse_driver_calls, 0u);
    headless_reset();
    headless_set_mouse_driver(false);
    mouse_setup(0);
    EXPECT_EQ(g_mouse.off, -1);
    EXPECT_EQ(g_mouse.handler, nullptr);
    screen_state_reset();
}

TEST_F(MouseRing, ReportsReachNextEventAsCells) {
    install_toolkit_handler();
    const char* click = "\x1b[<0;31;11M\x1b[<0;31;11m";
    headless_push_bytes(click, std::char_traits<char>::length(click));
    struct Expect {
        int16_t code;
        int16_t column, row;
    };
    const Expect expected[] = {{EV_MOVE, 30, 10}, {EV_LEFT_DOWN, 30, 10}, {EV_LEFT_UP, 30, 10}};
    RunResult ev{};
    for (const Expect& e : expected) {
        next_event(100, &ev);
        EXPECT_EQ(ev.code, e.code);
        EXPECT_EQ(ev.column, e.column);
        EXPECT_EQ(ev.row, e.row);
    }
}

}  // namespace
