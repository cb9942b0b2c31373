// The back end in use, and the one in use before any is chosen.
#include "toolkit/terminal/platform/backend.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

uint64_t monotonic_us() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

uint32_t midnight() { return 0; }

// Nothing would ever come: waiting here is a program that skipped term_open
// (or a test that skipped its reset). Say so rather than hang or spin.
size_t refuse_wait(int64_t, bool, char*, size_t) {
    std::fprintf(stderr, "terminal layer: waiting for input with no terminal open\n");
    std::abort();
}

void discard(const char*, size_t) {}

void silent(bool, uint16_t, uint16_t) {}

constexpr Backend NO_BACKEND = {monotonic_us, midnight, refuse_wait, discard, silent};

const Backend* g_backend = &NO_BACKEND;

}  // namespace

const Backend& backend() { return *g_backend; }

void backend_none() { g_backend = &NO_BACKEND; }

void backend_use(const Backend& b) { g_backend = &b; }
