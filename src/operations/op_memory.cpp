// Zero-filled blocks for the flash operations, with the test seam in front of
// the heap.
#include "operations/op_memory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

OpMemory g_memory;

bool refused(size_t bytes) {
    OpMemory& m = g_memory;
    if (m.record) m.requests.push_back(bytes);
    if (bytes > m.largest_block) return true;
    return std::find(m.failing_sizes.begin(), m.failing_sizes.end(), bytes) != m.failing_sizes.end();
}

}  // namespace

OpMemory& op_memory() { return g_memory; }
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
