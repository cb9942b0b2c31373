#pragma once
// Scripted input for form runs on the headless back end: each step runs when
// the form waits for input, in order, so keys and clicks arrive exactly in the
// order written and each is taken in before the next is queued. A check step
// looks at the screen or the records in the middle of a run.
#include <functional>

#include "support/forms_fixture.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/mouse.h"

class ScriptedRun : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        ASSERT_EQ(toolkit_startup(0), 0);
    }
    void TearDown() override {
        toolkit_shutdown();
        FormsTest::TearDown();
    }

public:
    void step(std::function<void()> input) {
        queued_++;
        headless_on_idle([this, input] {
            consumed_++;
            input();
        });
    }
    void key(uint16_t k) {
        step([k] { headless_push_key(k); });
    }
    void press(int row, int column) {
        step([=] { headless_push_mouse(MOUSE_LEFT_DOWN, cell_x(column), cell_y(row)); });
    }
    void release(int row, int column) {
        step([=] { headless_push_mouse(MOUSE_LEFT_UP, cell_x(column), cell_y(row)); });
    }
    // The pointer moves to the cell (with the button held or not).
    void move(int row, int column) {
        step([=] { headless_push_mouse(MOUSE_MOVED, cell_x(column), cell_y(row)); });
    }
    // Press and release on one cell.
    void click(int row, int column) {
        step([=] {
            headless_push_mouse(MOUSE_LEFT_DOWN, cell_x(column), cell_y(row));
            headless_push_mouse(MOUSE_LEFT_UP, cell_x(column), cell_y(row));
        });
    }
    void click_item(int16_t handle, int16_t item) {
        ScreenRect r = item_value_rect(*form_window(handle), item);
        click(r.row, r.column);
    }
    void click_button(int16_t handle, int16_t button) {
        const ButtonRec& b = form_window(handle)->buttons[button];
        click(b.row, b.column + 1);
    }
    // A look at the screen or the records when the run gets there.
    void then(std::function<void()> check) { step(std::move(check)); }

    // Steps the run did not get to (the form ended before them).
    int steps_left() const { return queued_ - consumed_; }
    // Esc as the last step, then the run: it ends with 0 after taking every step.
    RunResult run_to_escape(int16_t handle) {
        key(KEY_ESC);
        RunResult r{};
        EXPECT_EQ(form_run(handle, &r), 0);
        EXPECT_EQ(steps_left(), 0);
        return r;
    }
    static int beeps() {
        int n = 0;
        for (const HeadlessTone& t : headless_tones()) n += t.frequency == 50 ? 1 : 0;
        return n;
    }

private:
    static int16_t cell_x(int column) { return static_cast<int16_t>(column * MOUSE_UNITS_PER_CELL); }
    static int16_t cell_y(int row) { return static_cast<int16_t>(row * MOUSE_UNITS_PER_CELL); }
    int queued_ = 0;
    int consumed_ = 0;
};
