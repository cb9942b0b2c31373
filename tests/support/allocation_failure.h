#pragma once
// One way for a test to make an allocation fail, whichever layer makes it.
// Each layer keeps its own seam in front of the heap (the toolkit's memory
// calls, the FLASH Data File loader, the flash operations' blocks), since the
// layers share no code; these calls arm every seam that understands the
// request, so a test says what should fail rather than which seam holds it.
#include <cstddef>
#include <vector>

struct OpMemory;
struct LoadAllocations;

// The nth allocation from now (1: the next) and every one after it fail. Each
// layer that counts (the toolkit, the FLASH Data File loader) counts its own.
void fail_allocations_from(int nth);

// Requests of more than bytes fail, as when that is the largest block the heap
// still holds (the flash operations' blocks).
void limit_largest_block(size_t bytes);

// Requests of exactly these sizes fail (the flash operations' blocks).
void fail_allocations_of_size(std::vector<size_t> sizes);

// From now on the size of every request is kept (the flash operations' blocks).
void record_allocation_sizes();
const std::vector<size_t>& recorded_allocation_sizes();

// The flash operations' and the FLASH Data File loader's seams that the calls
// above arm; a test hands them to what it calls (the operations in their context).
OpMemory* operations_memory_seam();
LoadAllocations* load_allocations_seam();

// Every allocation goes to the heap again and nothing is recorded.
void allocations_succeed();
