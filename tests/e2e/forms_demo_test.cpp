// The forms toolkit end to end: forms_demo runs on a pseudo-terminal; keys and
// clicks typed there go through the run loop; the busy indicator turns while
// the demo works; every way out (a button, SIGTERM) gives the terminal back
// exactly as it was found.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

E2eLaunch demo(std::vector<std::string> args = {}) {
    E2eLaunch launch;
    launch.program = FORMS_DEMO_BINARY;
    launch.args = std::move(args);
    return launch;
}

bool dialog_up(E2eSession& s) { return s.wait_for_text("A dialog of the forms toolkit") && s.wait_for_text("OK=Enter"); }

TEST(FormsDemo, KeysRunTheDialogAndTheEndGivesTheTerminalBack) {
    E2eSession s(demo());
    ASSERT_EQ(s.start_error(), "");
    ASSERT_TRUE(dialog_up(s)) << s.dump();
    EXPECT_TRUE(s.wait_for_row(0, "Romwright forms demo")) << s.dump();
    EXPECT_TRUE(s.find_text("F1=Help")) << "the focused field has a help text\n" << s.dump();
    // Enter on the file name field (flag 40h) ends the run with 23.
    s.type_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.wait_for_text("end 23 item 0")) << s.dump();
    // F1 opens the help window; Esc closes it.
    s.type_fkey(1);
    ASSERT_TRUE(s.wait_for_text("The name of the file")) << s.dump();
    s.type_key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.wait_until([&] { return !s.find_text("The name of the file"); })) << s.dump();
    // Idle: nothing is written.
    s.pump(std::chrono::milliseconds(200));
    const size_t before = s.transcript().size();
    s.pump(std::chrono::milliseconds(500));
    EXPECT_EQ(s.transcript().size(), before) << "an idle form writes nothing";
    // Tab to the number, the list, then the buttons (the display-only line is
    // skipped); Tab once more to Cancel, and Space chooses it.
    for (int i = 0; i < 4; ++i) s.type_key(VTERM_KEY_TAB);
    s.type_char(' ');
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
    EXPECT_EQ(s.restore_faults(), "");
    EXPECT_TRUE(s.wait_for_text("forms_demo: last end 0")) << s.dump();
}

TEST(FormsDemo, MouseDoubleClickAndAPressReleasedElsewhere) {
    E2eSession s(demo());
    ASSERT_TRUE(dialog_up(s)) << s.dump();
    auto area = s.find_text("User area");
    ASSERT_TRUE(area) << s.dump();
    // A double click on the list (flag 80h) ends the run with 21.
    s.click(area->row, area->col + 1);
    s.click(area->row, area->col + 1);
    ASSERT_TRUE(s.wait_for_text("end 21 item 2")) << s.dump();
    // A press on Cancel released on OK chooses nothing; the focus is then on
    // OK, so Right takes it to Cancel, which Space chooses (0).
    auto cancel = s.find_text("Cancel=ESC");
    auto ok = s.find_text("OK=Enter");
    ASSERT_TRUE(cancel && ok) << s.dump();
    s.mouse_move(cancel->row, cancel->col + 2);
    s.mouse_button(1, true);
    s.mouse_move(ok->row, ok->col + 2);
    s.mouse_button(1, false);
    s.pump(std::chrono::milliseconds(300));
    EXPECT_FALSE(s.exit_status()) << "no end from a release on another button\n" << s.dump();
    s.type_key(VTERM_KEY_RIGHT);
    s.type_char(' ');
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_status(), (E2eExit{true, 0, 0}));
    EXPECT_EQ(s.restore_faults(), "");
    EXPECT_TRUE(s.wait_for_text("forms_demo: last end 0")) << s.dump();
}

TEST(FormsDemo, LongWorkShowsTheWaitWindowAndTheBusyIndicator) {
    E2eSession s(demo());
    ASSERT_TRUE(dialog_up(s)) << s.dump();
    auto work = s.find_text("Work");
    ASSERT_TRUE(work) << s.dump();
    s.click(work->row, work->col);
    ASSERT_TRUE(s.wait_for_text("** Please Wait **")) << s.dump();
    EXPECT_TRUE(s.find_text("end 1 item")) << s.dump();
    // About two seconds later the tick shows the indicator's window, and its
    // spinner turns while the work goes on.
    ASSERT_TRUE(s.wait_for_text("Working")) << s.dump();
    auto working = s.find_text("Working");
    ASSERT_TRUE(working);
    // The window: text from (row + 2, column + 2), width 7 + 4; spinner at (row + 1, column + width - 3).
    const int spin_row = working->row - 1, spin_col = working->col - 2 + (7 + 4) - 3;
    const std::string first = s.cell(spin_row, spin_col).text;
    EXPECT_TRUE(s.wait_until([&] { return s.cell(spin_row, spin_col).text != first || !s.find_text("Working"); }))
        << s.dump();
    // The work ends: both windows go.
    ASSERT_TRUE(s.wait_until([&] { return !s.find_text("** Please Wait **") && !s.find_text("Working"); }))
        << s.dump();
    s.type_key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.restore_faults(), "");
}

TEST(FormsDemo, SigtermGivesTheTerminalBack) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"/p", "/b"}}) {
        E2eSession s(demo(args));
        ASSERT_TRUE(dialog_up(s)) << s.dump();
        s.send_signal(SIGTERM);
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_status(), (E2eExit{false, 0, SIGTERM}));
        EXPECT_EQ(s.restore_faults(), "");
    }
}

}  // namespace
