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
    // Tab through the fifteen other items, then the buttons (the display-only
    // line is skipped); Tab once more to Cancel, and Space chooses it.
    for (int i = 0; i < 17; ++i) s.type_key(VTERM_KEY_TAB);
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
    ASSERT_TRUE(s.wait_for_text("end 21 item 12")) << s.dump();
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

// One item of every type, edited from the keyboard in Tab order; what each
// shows afterwards is drawn from the value the demo's variable holds.
TEST(FormsDemo, EveryItemTypeTakesItsKeys) {
    E2eSession s(demo());
    ASSERT_TRUE(dialog_up(s)) << s.dump();
    auto tab = [&s] { s.type_key(VTERM_KEY_TAB); };
    tab();
    s.type_text("7x");           // digits only: "x" beeps
    tab();
    s.type_text("12");           // Copies: 3 becomes 12
    tab();
    s.type_text("ab");           // key names, shown as their legends
    tab();
    s.type_key(VTERM_KEY_DEL);   // Blocks: 64 becomes 9
    s.type_key(VTERM_KEY_DEL);
    s.type_text("9");
    tab();
    s.type_key(VTERM_KEY_END);   // Size: 65536 becomes 655360
    s.type_text("0");
    tab();
    s.type_text("ff");           // Port: 80 becomes ff
    tab();
    tab();
    s.type_text("31");           // Date: the day
    tab();
    s.type_text("0915");         // Time: the colon is stepped over
    tab();
    s.type_key(VTERM_KEY_RIGHT); // Mode: Safe
    tab();
    s.type_char(' ');            // Flags: Left, then Right
    s.type_key(VTERM_KEY_RIGHT);
    s.type_char(' ');
    tab();
    s.type_key(VTERM_KEY_DOWN);  // Area: User area
    tab();
    s.type_key(VTERM_KEY_DOWN);  // Parts: Data marked
    s.type_char(' ');
    tab();
    tab();                       // the text box only shows its text
    s.type_key(VTERM_KEY_UP);    // Level: Low
    tab();
    const std::vector<std::string> want = {
        "Code:     72", "Copies:    12", "Keys:     AB", "Blocks:    9 ", "Size:     655360",
        "Port:      ff", "Date:      31.12.2026", "Time:     09:15:00", "( )Fast  (\u2022)Safe",
        "[X]Left  [X]Right", "\u25BAUser area", "[X]Data", "(\u2022)Low",
    };
    for (const std::string& text : want) EXPECT_TRUE(s.wait_for_text(text)) << text << "\n" << s.dump();
    EXPECT_EQ(s.bells(), 1) << "the refused x";
    s.type_key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.restore_faults(), "");
}

// The mouse on the items: a click into the text puts the cursor there, a
// click on a check list line marks it, an option row takes the bar with the
// first click and the choice with the second.
TEST(FormsDemo, EveryItemTypeTakesClicks) {
    E2eSession s(demo());
    ASSERT_TRUE(dialog_up(s)) << s.dump();
    auto name = s.find_text("BIOS.ROM");
    ASSERT_TRUE(name) << s.dump();
    s.click(name->row, name->col + 5);
    s.type_text("X");
    ASSERT_TRUE(s.wait_for_text("BIOS.XOM")) << s.dump();
    auto checksum = s.find_text("Checksum");
    ASSERT_TRUE(checksum) << s.dump();
    s.click(checksum->row, checksum->col + 1);
    ASSERT_TRUE(s.wait_for_text("[X]Checksum")) << s.dump();
    auto safe = s.find_text("Safe");
    ASSERT_TRUE(safe) << s.dump();
    s.click(safe->row, safe->col);
    s.click(safe->row, safe->col);
    ASSERT_TRUE(s.wait_for_text("( )Fast  (\u2022)Safe")) << s.dump();
    auto right = s.find_text("Right");
    ASSERT_TRUE(right) << s.dump();
    s.click(right->row, right->col);
    s.click(right->row, right->col);
    ASSERT_TRUE(s.wait_for_text("[ ]Left  [X]Right")) << s.dump();
    // A click on an arrow of the radio list scrolls it one line.
    auto high = s.find_text("High");
    ASSERT_TRUE(high) << s.dump();
    s.click(high->row, high->col + 9);
    ASSERT_TRUE(s.wait_for_text("Top")) << s.dump();
    s.type_key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.restore_faults(), "");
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
