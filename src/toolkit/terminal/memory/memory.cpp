// mem_alloc and friends over the ordinary heap.
#include "toolkit/terminal/memory/memory.h"

#include <cstdlib>

namespace {

struct MemoryState {
    uint32_t live_blocks;   // blocks given out and not yet freed
    int32_t fail_after;     // tests: allocations that still succeed; -1 never fail
};

MemoryState g_memory = {0, -1};

}  // namespace

uint32_t mem_live_blocks() { return g_memory.live_blocks; }

void mem_reset() { g_memory = MemoryState{0, -1}; }

void mem_fail_after(int32_t n) { g_memory.fail_after = n; }

void* mem_alloc(uint32_t count, uint32_t size) {
    uint64_t bytes = uint64_t{count} * size;
    if (bytes >= MEM_BLOCK_LIMIT) return nullptr;
    if (g_memory.fail_after == 0) return nullptr;
    void* block = std::calloc(1, bytes != 0 ? bytes : 1);
    if (block == nullptr) return nullptr;
    if (g_memory.fail_after > 0) --g_memory.fail_after;
    ++g_memory.live_blocks;
    return block;
}

int16_t mem_free(void* block) {
    if (block != nullptr) {
        std::free(block);
        --g_memory.live_blocks;
    }
    return 0;
}

void* mem_lock(void* block) { return block; }

int16_t mem_unlock(void*) { return 0; }
