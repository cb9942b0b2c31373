// The forms fuzz case run over fixed pseudo-random inputs, so the ordinary and
// the sanitizer test runs cover it too (the libFuzzer target explores further).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/forms_fuzz_driver.h"

namespace {

TEST(FormsFuzz, RandomKeysAndClicksLeaveEveryFormConsistent) {
    std::mt19937 random(20261212);
    for (int n = 0; n < 1500; ++n) {
        std::vector<uint8_t> bytes(3 + random() % 120);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        // Every form kind and screen set-up, in turn.
        bytes[0] = static_cast<uint8_t>(n);
        bytes[1] = static_cast<uint8_t>(n / 6);
        forms_fuzz_one(bytes.data(), bytes.size());
    }
}

}  // namespace
