// Zero-filled blocks for the flash operations, with the test seam in front of
// the heap.
#include "operations/op_memory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Decides whether the seam turns a request down; with no seam nothing is refused. A size is
// recorded before the checks, so refused sizes appear in requests too.
bool refused(OpMemory* seam, size_t bytes) {
    if (seam == nullptr) return false;
    OpMemory& m = *seam;
    if (m.record) m.requests.push_back(bytes);
    if (bytes > m.largest_block) return true;
    return std::find(m.failing_sizes.begin(), m.failing_sizes.end(), bytes) != m.failing_sizes.end();
}

}  // namespace

// The trailing () zero-fills the bytes. With nothrow, a heap failure yields an empty block with
// size 0 instead of an exception.
OpBlock op_alloc(OpMemory* seam, size_t bytes) {
    OpBlock block;
    if (refused(seam, bytes)) return block;
    block.bytes.reset(new (std::nothrow) uint8_t[bytes]());
    if (block.bytes) block.size = bytes;
    return block;
}

// The new block is obtained before the old one is touched, so a failure leaves block intact.
// Shrinking copies only the first bytes bytes.
bool op_realloc(OpMemory* seam, OpBlock& block, size_t bytes) {
    OpBlock bigger = op_alloc(seam, bytes);
    if (!bigger) return false;
    if (block) std::memcpy(bigger.get(), block.get(), std::min(block.size, bytes));
    block = std::move(bigger);
    return true;
}
