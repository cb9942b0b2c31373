// Random bytes and garbage through the whole input path: nothing crashes or
// hangs, the parser always comes back to its ground state after the Esc
// timeout, mouse entries stay on cell boundaries, and a key typed after the
// garbage arrives as itself.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "toolkit/terminal/input/keyboard_state.h"
#include "toolkit/terminal/input/events_pump.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/key_parser.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/mouse.h"

namespace {

// Bytes that make sequences likely: ESC, introducers, digits, separators, finals.
std::string random_input(std::mt19937& rng, size_t n, bool sequence_heavy) {
    // ESC appears three times to make it more likely. The string also carries a few bytes above
    // 0x7F.
    static const std::string alphabet = "\x1b\x1b\x1b[[O];:<?>$^@~uMmABCDHFPQRSZ0123456789\x07\\\r\x7f\xc3\xa9\xe2";
    std::string out;
    std::uniform_int_distribution<int> any(0, 255);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (size_t i = 0; i < n; ++i)
        out += sequence_heavy ? alphabet[pick(rng)] : static_cast<char>(any(rng));
    return out;
}

TEST(ParserBadInput, RandomBytesLeaveNoStuckStateAndNoBadEntries) {
    for (bool heavy : {false, true}) {
        // Fixed seeds make each run repeatable, and the trace names the seed of any failure.
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (heavy ? " sequence-heavy" : " uniform"));
            std::mt19937 rng(seed);
            headless_reset();
            mousedrv_reset();
            // A handler for every condition makes each mouse report that is recognised land in the
            // ring.
            mousedrv_swap_handler(0xFF, mousedrv_callback, nullptr, nullptr);
            std::string input = random_input(rng, 4000, heavy);
            // Random chunk sizes and pauses split sequences across reads and let time pass between
            // their parts.
            std::uniform_int_distribution<size_t> chunk(1, 24);
            std::uniform_int_distribution<uint32_t> pause(0, 40);
            size_t keys = 0;
            for (size_t i = 0; i < input.size();) {
                size_t n = std::min(chunk(rng), input.size() - i);
                headless_push_bytes(input.data() + i, n);
                i += n;
                headless_advance(pause(rng));
                // Draining after every chunk keeps the key queue from filling, so no key is
                // dropped before it is counted.
                while (kbd_peek() != 0) {
                    ASSERT_NE(kbd_read(), 0);
                    ++keys;
                }
                MouseEntry e{};
                while (mouse_ring_take(e)) {
                    // Each entry must have exactly one bit set. x & (x - 1) clears the lowest bit:
                    // 4 & 3 is 0, but 6 & 5 is 4.
                    ASSERT_TRUE(e.type != 0 && (e.type & (e.type - 1)) == 0);
                    ASSERT_EQ(e.x % MOUSE_UNITS_PER_CELL, 0);
                    ASSERT_EQ(e.y % MOUSE_UNITS_PER_CELL, 0);
                    ASSERT_GE(e.x, 0);
                    ASSERT_GE(e.y, 0);
                }
            }
            // At most one key can come from each input byte.
            EXPECT_LE(keys, input.size());
            // Waiting out the Esc timeout must flush any half-read sequence.
            headless_advance(PARSER_ESC_TIMEOUT_MS);
            EXPECT_FALSE(parser_pending(input_parser()));
            while (kbd_peek() != 0) kbd_read();   // a trailing ESC became Esc
            // After the garbage and a pause, a plain key is itself.
            headless_push_bytes("k", 1);
            ASSERT_EQ(kbd_peek(), 0xFF);
            // 'k' is index 7 of the row that starts at 0x1E, giving scan 0x25; with character 0x6B
            // the code is 0x256B.
            EXPECT_EQ(kbd_read(), 0x256B);
            EXPECT_EQ(kbd_peek(), 0);
        }
    }
}

TEST(ParserBadInput, AnUnterminatedStringIsDroppedAtTheTimeoutNotKeptForever) {
    headless_reset();
    // 100000 bytes follow ESC ] with no terminator.
    std::string osc = "\x1b]" + std::string(100000, 'x');
    headless_push_bytes(osc.data(), osc.size());
    // While the string is open, no key is delivered.
    EXPECT_EQ(kbd_peek(), 0);
    headless_advance(PARSER_ESC_TIMEOUT_MS);
    EXPECT_FALSE(parser_pending(input_parser()));
    headless_push_bytes("k", 1);
    EXPECT_EQ(kbd_read(), 0x256B);
}

TEST(ParserBadInput, AFullKeyQueueDropsTheNewestKeys) {
    headless_reset();
    // The paste holds ten keys more than the queue, and only its last key is 'b'.
    std::string paste(KBD_QUEUE_SIZE + 10, 'a');
    paste.back() = 'b';
    headless_push_bytes(paste.data(), paste.size());
    EXPECT_EQ(g_keyboard.count, KBD_QUEUE_SIZE);
    std::vector<uint16_t> keys;
    while (kbd_peek() != 0) keys.push_back(kbd_read());
    // Because the newest keys are dropped, the 'b' never arrives, and every key kept is 'a' (scan
    // 0x1E, character 0x61).
    EXPECT_EQ(keys, std::vector<uint16_t>(KBD_QUEUE_SIZE, 0x1E61));
}

}  // namespace
