#pragma once
// A dialog holding the items under test, each on its own row, with the mouse
// on and the live clock hooked up as the toolkit start-up leaves them; the
// current item's handler is run directly through item_dispatch.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/forms_fixture.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/terminal/screen/video_buffer.h"

class ItemsTest : public FormsTest {
protected:
    void SetUp() override { restart(25); }
    // A fresh screen of `rows` rows, every layer reset, mouse and live clock on.
    void restart(int rows = 25);

    // Creates and shows a dialog whose one section holds the items in this order.
    int16_t show(std::initializer_list<ItemDesc*> items, int16_t options = 0);
    // Gives item i the focus as the run loop does (the old bar goes; the
    // handler sets its own up).
    void focus(int16_t i);
    // Runs the current item's handler once and returns what it left.
    RunResult run();

    // Queued input: keys, and mouse reports at a cell.
    static void keys(std::initializer_list<uint16_t> codes);
    static void type(const char* text);
    static void press(int row, int column);
    static void release(int row, int column);
    static void drag(int row, int column);
    // Run when the handler waits for input that is not there: the test looks
    // at the screen and the values, then queues what comes next.
    static void then(std::function<void()> step);

    ScreenRect place(int16_t i) const;
    // The value area of item i: its text, and its colours ('#' focus bar,
    // '.' current value attribute, 'v' value attribute, '?' anything else).
    std::string value_text(int16_t i, int row = 0) const;
    std::string value_colours(int16_t i, int row = 0) const;
    // Screen text of one row from a column.
    static std::string screen_row(int row, int column, int width);
    // Every cell of the screen, to show that a step drew nothing.
    static std::vector<ScreenCell> screen_cells();
    // Cursor (row, column) now.
    static std::pair<int, int> cursor();
    // Beeps (the 50 Hz click) sounded since the test began.
    static int beeps();

    const ItemRec& rec(int16_t i) const { return form_window(handle)->items[i]; }

    int16_t handle = 0;
    SectionDesc section{};
};

// The same with the whole toolkit started (help window, status lines), for
// the handlers' help-window rules.
class ItemsWithToolkit : public ItemsTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The key code of a printable character as typed (character only).
constexpr uint16_t key_of(char c) { return static_cast<uint8_t>(c); }
