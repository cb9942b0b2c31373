// The forms test fixture and picture helpers.
#include "support/forms_fixture.h"

#include "toolkit/forms/forms_state.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/backend/terminal_reset.h"
#include "toolkit/terminal/screen/colour_schemes.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/memory/memory.h"

// Shared by start_screen and TearDown, so every test starts and ends with both the terminal and
// the forms state reset.
void forms_test_reset() {
    terminal_reset();
    forms_reset();
}

::testing::AssertionResult screen_picture_is(DumpRect rect, const std::vector<PictureRow>& rows,
                                             const std::map<uint8_t, char>& legend) {
    std::vector<std::string> want_text, want_attrs;
    for (const PictureRow& row : rows) {
        want_text.push_back(row.first);
        want_attrs.push_back(row.second);
    }
    // The caller's height is replaced by the row count, so only as many rows as are pictured are
    // compared; a failure prints expected and actual text beside attributes, one row per line.
    rect.height = static_cast<int>(rows.size());
    std::vector<std::string> text = screen_dump_text(rect);
    std::vector<std::string> attrs = screen_dump_attrs(legend, rect);
    if (text == want_text && attrs == want_attrs) return ::testing::AssertionSuccess();
    auto side_by_side = [](const std::vector<std::string>& t, const std::vector<std::string>& a) {
        std::string out;
        for (size_t i = 0; i < t.size() || i < a.size(); ++i)
            out += "|" + (i < t.size() ? t[i] : "") + "|  |" + (i < a.size() ? a[i] : "") + "|\n";
        return out;
    };
    return ::testing::AssertionFailure() << "expected:\n" << side_by_side(want_text, want_attrs)
                                         << "actual:\n" << side_by_side(text, attrs);
}

void fill_background(uint8_t character, uint8_t attribute) {
    // Every cell of the video buffer gets the same character and attribute.
    for (int i = 0; i < video_cell_count(); ++i) video_store(i, make_cell(character, attribute));
}

DumpRect window_rect(int16_t handle) {
    const WindowRec* w = form_window(handle);
    if (w == nullptr) return DumpRect{0, 0, 0, 0};
    // A missing handle yields an empty rectangle; otherwise height grows by 1 and width by 2, so
    // top 3, left 5, height 4, width 10 give rows 3 to 7 and 12 columns.
    return DumpRect{w->top, w->left, w->height + 1, w->width + 2};
}

std::map<uint8_t, char> scheme_legend(int scheme) {
    std::map<uint8_t, char> legend;
    for (int role = 0; role < SCHEME_ROLES; ++role)
        legend.emplace(scheme_attr(screen_config().scheme_table, scheme, role),
                       static_cast<char>('a' + role));
    return legend;
}

void FormsTest::start_screen(int rows) {
    forms_test_reset();
    // ASSERT_EQ returns from this method on failure, so forms_set_start_values is skipped when the
    // headless screen does not start.
    ASSERT_EQ(screen_init_headless(rows), 0);
    forms_set_start_values();
}

void FormsTest::TearDown() { forms_test_reset(); }
