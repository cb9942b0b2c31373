// Zero-filled blocks for the flash operations, with the test seam in front of
// the heap.
#include "operations/op_memory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// What the test seam refuses and records.
struct OpMemory {
    size_t largest_block = SIZE_MAX;     // requests above this size fail
    std::vector<size_t> failing_sizes;   // requests of exactly these sizes fail
    bool record = false;                 // keep every requested size in requests
    std::vector<size_t> requests;
};

OpMemory g_memory;

bool refused(size_t bytes) {
    OpMemory& m = g_memory;
    if (m.record) m.requests.push_back(bytes);
    if (bytes > m.largest_block) return true;
    return std::find(m.failing_sizes.begin(), m.failing_sizes.end(), bytes) != m.failing_sizes.end();
}

}  // namespace

void op_memory_limit_largest_block(size_t bytes) { g_memory.largest_block = bytes; }
void op_memory_fail_sizes(std::vector<size_t> sizes) { g_memory.failing_sizes = std::move(sizes); }
void op_memory_record_requests() { g_memory.record = true; }
const std::vector<size_t>& op_memory_requests() { return g_memory.requests; }
void op_memory_reset() { g_memory = OpMemory{}; }

OpBlock op_alloc(size_t bytes) {
    OpBlock block;
    if (refused(bytes)) return block;
    block.bytes.reset(new (std::nothrow) uint8_t[bytes]());
    if (block.bytes) block.size = bytes;
    return block;
}

bool op_realloc(OpBlock& block, size_t bytes) {
    OpBlock bigger = op_alloc(bytes);
    if (!bigger) return false;
    if (block) std::memcpy(bigger.get(), block.get(), std::min(block.size, bytes));
    block = std::move(bigger);
    return true;
}
