#pragma once
// The blocks the flash operations own (area buffer, image buffer of a save,
// routine buffer, scratch buffer, reserved block, header buffer), allocated
// zero-filled through one seam so that tests can make an allocation fail: a
// limit on the largest block that can be had, or a list of sizes that fail.
// A block is released by its owner object on every return.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct OpBlock {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;

    uint8_t* get() const { return bytes.get(); }
    explicit operator bool() const { return bytes != nullptr; }
};

// The test seam in front of the heap, handed in with the operation's context
// (null there: every allocation the heap can serve succeeds).
struct OpMemory {
    size_t largest_block = SIZE_MAX;     // requests above this size fail
    std::vector<size_t> failing_sizes;   // requests of exactly these sizes fail
    bool record = false;                 // keep every requested size in requests
    std::vector<size_t> requests;
};

// A zero-filled block of bytes, or an empty OpBlock when it cannot be had
// (from the heap, or refused by seam when there is one).
OpBlock op_alloc(OpMemory* seam, size_t bytes);

// Enlarges (or shrinks) block to bytes, keeping its contents; the new part is
// zero. On failure block is left as it was and false is returned.
bool op_realloc(OpMemory* seam, OpBlock& block, size_t bytes);
