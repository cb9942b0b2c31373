// machine_sleep: the time is slept in slices with the wait hook after each, so
// a long erase keeps the program's screen alive.
#include <gtest/gtest.h>

#include <chrono>

#include "bios/machine_events.h"

namespace {

int g_calls = 0;

TEST(MachineSleep, CallsTheWaitHookAfterEverySlice) {
    struct Case {
        uint64_t ms;
        int calls;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {50, 1}, {51, 2}, {120, 3}};
    machine_set_wait_hook([](void*) { ++g_calls; }, nullptr);
    for (const Case& c : cases) {
        g_calls = 0;
        auto start = std::chrono::steady_clock::now();
        machine_sleep(c.ms);
        auto slept = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(g_calls, c.calls) << c.ms;
        EXPECT_GE(slept, std::chrono::milliseconds(c.ms)) << c.ms;
    }
    machine_set_wait_hook(nullptr, nullptr);
    g_calls = 0;
    machine_sleep(60);
    EXPECT_EQ(g_calls, 0);
}

}  // namespace
