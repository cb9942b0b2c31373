#pragma once
// The toolkit's memory calls. Every toolkit allocation goes through them: the
// blocks are zero-filled, and a request of 64 KB or more is refused as the DOS
// heap refused it, so the toolkit's limits stay what they were.
#include <cstdint>

constexpr uint32_t MEM_BLOCK_LIMIT = 65536;   // count * size from here on gives null

// No live-block count, no injected failure.
void mem_reset();

// A zero-filled block of count * size bytes, or null when the product is 64 KB
// or more or memory is short. A zero-byte request gives a valid block.
void* mem_alloc(uint32_t count, uint32_t size);
// Gives the block back; null is accepted and ignored. Returns 0.
int16_t mem_free(void* block);
// Blocks do not move: the block's address is the block itself.
void* mem_lock(void* block);
// Does nothing; returns 0.
int16_t mem_unlock(void* block);

// Blocks given out and not yet freed.
uint32_t mem_live_blocks();
// Tests: the next n allocations succeed, the ones after fail (-1: none fails).
void mem_fail_after(int32_t n);
