// The test-side allocation failure: each call arms the layer seams it applies to.
#include "support/allocation_failure.h"

#include <utility>

#include "datafile/load_image.h"
#include "operations/op_memory.h"
#include "toolkit/terminal/memory/memory.h"

namespace {
// The seams the tests hand the operations and the loader.
OpMemory g_operations_memory;
LoadAllocations g_load_allocations;
}

void fail_allocations_from(int nth) {
    const int succeeding = nth > 0 ? nth - 1 : 0;
    mem_fail_after(succeeding);
    g_load_allocations.before_failure = succeeding;
}

LoadAllocations* load_allocations_seam() { return &g_load_allocations; }

OpMemory* operations_memory_seam() { return &g_operations_memory; }

void limit_largest_block(size_t bytes) { g_operations_memory.largest_block = bytes; }

void fail_allocations_of_size(std::vector<size_t> sizes) { g_operations_memory.failing_sizes = std::move(sizes); }

void record_allocation_sizes() { g_operations_memory.record = true; }

const std::vector<size_t>& recorded_allocation_sizes() { return g_operations_memory.requests; }

void allocations_succeed() {
    mem_fail_after(-1);
    g_load_allocations = LoadAllocations{};
    g_operations_memory = OpMemory{};
}
