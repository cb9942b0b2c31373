// Descriptors a caller should never pass, in many random mixes: every
// form_create answers a handle or a refusal, a created form shows and goes
// away without writing outside the screen (the sanitizer build checks every
// access), and no memory block is left behind.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "support/allocation_failure.h"
#include "support/forms_fixture.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/forms/hit_test.h"
#include "toolkit/terminal/memory/memory.h"

namespace {

class BadInput : public FormsTest {};

// A small fixed-seed generator, so a failure repeats.
struct Random {
    uint32_t state;
    int between(int lo, int hi) {
        // One linear congruential step, modulo 2^32 through unsigned wraparound. The low 8 bits
        // are dropped before the range is taken, and lo and hi are both inclusive: between(0, 2)
        // returns (state >> 8) % 3.
        state = state * 1664525u + 1013904223u;
        return lo + static_cast<int>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
    }
};

// Ten entries, picked with between(0, 9): null, empty, texts with newlines and tabs, a line longer
// than 80 columns, and one text of 26 lines.
const char* const TEXTS[] = {nullptr, "", "a", "~Hot\nkey", "line one\nline two\n", "\t\ttabbed\ttext",
                             "a very long line of text that goes on past any width a window can have on an 80 column screen",
                             "x\ny\nz\nw\nv\nu\nt\ns\nr\nq\np\no\nn\nm\nl\nk\nj\ni\nh\ng\nf\ne\nd\nc\nb\na",
                             "D.M.Y", "~"};

TEST_F(BadInput, RandomDescriptorsAreCreatedOrRefusedAndNeverWriteOutside) {
    Random rng{12345};
    constexpr int ITEMS = 6;
    int shown_forms = 0, refused = 0;
    for (int round = 0; round < 400; ++round) {
        // About one round in three runs on a 50-row screen; the rest run on 25 rows.
        start_screen(rng.between(0, 2) == 0 ? 50 : 25);
        // The arrays are zeroed fresh each round, so unset fields and next links are null and no
        // round reuses another round's descriptors.
        std::array<std::array<char, 300>, ITEMS> values{};
        std::array<std::array<char, 4>, ITEMS> sizes{};
        std::array<ItemDesc, ITEMS> items{};
        std::array<SectionDesc, 3> sections{};
        std::array<ButtonDesc, 3> buttons{};
        int n_items = rng.between(0, ITEMS);
        for (int i = 0; i < n_items; ++i) {
            std::strcpy(values[i].data(), "value text");
            ItemDesc& d = items[i];
            // Every range reaches past both ends of what is legal, negatives included, to drive
            // form_create's refusals.
            d.type = static_cast<int16_t>(rng.between(-2, 18));
            d.label_row = static_cast<int16_t>(rng.between(-3, 30));
            d.label_column = static_cast<int16_t>(rng.between(-5, 90));
            d.label_wrap = static_cast<int16_t>(rng.between(-2, 100));
            d.label = TEXTS[rng.between(0, 9)];
            d.value_row_offset = static_cast<int16_t>(rng.between(-3, 20));
            d.value_column_offset = static_cast<int16_t>(rng.between(-3, 40));
            d.display_width = static_cast<int16_t>(rng.between(-5, 90));
            d.length = static_cast<int16_t>(rng.between(-5, 250));
            // About one item in six gets a null value.
            d.value = rng.between(0, 5) == 0 ? nullptr : values[i].data();
            if (d.type == ITEM_TEXTBOX) {
                // Textbox items get a four-byte data block: two random bytes followed by two
                // zeros.
                sizes[i] = {static_cast<char>(rng.between(0, 255)), static_cast<char>(rng.between(0, 255)), 0, 0};
                d.data = sizes[i].data();
            } else {
                d.data = TEXTS[rng.between(0, 9)];
            }
            d.flags = static_cast<uint32_t>(rng.between(0, 0xFFFF));
            // Items are chained through next. The last link stays null from the zeroed array.
            if (i + 1 < n_items) d.next = &items[i + 1];
        }
        int n_sections = rng.between(0, 3);
        for (int s = 0; s < n_sections; ++s) {
            sections[s].text = TEXTS[rng.between(0, 9)];
            sections[s].indent = static_cast<int16_t>(rng.between(-3, 10));
            if (s + 1 < n_sections) sections[s].next = &sections[s + 1];
        }
        // Exactly one randomly chosen section carries the item chain; the others carry none.
        if (n_sections > 0 && n_items > 0) sections[rng.between(0, n_sections - 1)].items = &items[0];
        int n_buttons = rng.between(0, 3);
        for (int b = 0; b < n_buttons; ++b) {
            buttons[b].label = TEXTS[rng.between(0, 9)];
            buttons[b].key = static_cast<uint16_t>(rng.between(0, 1) ? 0x1C0D : 0);
            if (b + 1 < n_buttons) buttons[b].next = &buttons[b + 1];
        }
        const WindowKind kinds[] = {WIN_SCREEN, WIN_DIALOG, WIN_ERROR, WIN_WARNING};
        WindowKind kind = kinds[rng.between(0, 3)];
        const char* title = TEXTS[rng.between(0, 9)];
        // In about one round in four, fail_allocations_from is given a value from 1 to 5, so the
        // create and show paths also run with failing allocations.
        if (rng.between(0, 3) == 0)
            fail_allocations_from(rng.between(0, 4) + 1);
        else
            allocations_succeed();
        int16_t h = form_create(kind, static_cast<int16_t>(rng.between(0, 3)), title,
                                n_sections ? &sections[0] : nullptr, n_buttons ? &buttons[0] : nullptr);
        // 100 is the only handle accepted, which matches live_count being checked back to zero at
        // the end of every round.
        ASSERT_TRUE(h == 100 || h == -2 || h == -8) << "round " << round << ": " << h;
        if (h == 100) {
            int16_t shown = form_show(h);
            ASSERT_TRUE(shown == 0 || shown == -2) << "round " << round;
            shown_forms += shown == 0;
            for (int probe = 0; probe < 20; ++probe) {
                // Clicks land up to two cells outside every edge of an 80 by 50 screen, even when
                // the screen has only 25 rows.
                RunResult at{.code = EV_LEFT_UP, .column = static_cast<int16_t>(rng.between(-2, 81)),
                             .row = static_cast<int16_t>(rng.between(-2, 51))};
                int16_t code = classify_event(h, &at);
                ASSERT_TRUE(code == HIT_NONE || code == HIT_DOUBLE || (code >= 30 && code <= 46)) << code;
            }
            ASSERT_EQ(form_destroy(h), 0) << "round " << round;
        }
        refused += h < 0;
        // The failure setting is cleared before the leak checks, so the next round, and any test
        // after this one, starts with allocations working.
        allocations_succeed();
        // Whether the form was refused or shown and destroyed, it must leave no memory block and
        // no live form behind.
        ASSERT_EQ(mem_live_blocks(), 0u) << "round " << round;
        ASSERT_EQ(g_forms.live_count, 0) << "round " << round;
    }
    // The mix reaches both roads often.
    EXPECT_GT(shown_forms, 100);
    EXPECT_GT(refused, 50);
}

}  // namespace
