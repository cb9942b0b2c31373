#pragma once
// Form runs on the headless back end driven by an input script (see
// support/input_script.h), with clicks on a form's items and buttons.
#include <functional>

#include "support/forms_fixture.h"
#include "support/input_script.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/item_geometry.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/mouse.h"

class ScriptedRun : public FormsTest, public InputScript {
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
    void click_item(int16_t handle, int16_t item) {
        ScreenRect r = item_value_rect(*form_window(handle), item);
        click(r.row, r.column);
    }
    void click_button(int16_t handle, int16_t button) {
        const ButtonRec& b = form_window(handle)->buttons[button];
        click(b.row, b.column + 1);
    }
    // Esc as the last step, then the run: it ends with 0 after taking every step.
    RunResult run_to_escape(int16_t handle) {
        key(KEY_ESC);
        RunResult r{};
        EXPECT_EQ(form_run(handle, &r), 0);
        EXPECT_EQ(steps_left(), 0);
        return r;
    }
    static int beeps() { return headless_beeps(); }
};
