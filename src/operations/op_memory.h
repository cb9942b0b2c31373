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

// Test seam. By default every allocation the heap can serve succeeds.
// Requests above bytes fail.
void op_memory_limit_largest_block(size_t bytes);
// Requests of exactly these sizes fail.
void op_memory_fail_sizes(std::vector<size_t> sizes);
// Every requested size from now on is kept (op_memory_requests).
void op_memory_record_requests();
const std::vector<size_t>& op_memory_requests();
// No limit, no failing size, nothing recorded.
void op_memory_reset();

// A zero-filled block of bytes, or an empty OpBlock when it cannot be had.
OpBlock op_alloc(size_t bytes);

// Enlarges (or shrinks) block to bytes, keeping its contents; the new part is
// zero. On failure block is left as it was and false is returned.
bool op_realloc(OpBlock& block, size_t bytes);
