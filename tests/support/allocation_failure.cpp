// The test-side allocation failure: each call arms the layer seams it applies to.
#include "support/allocation_failure.h"

#include <utility>

#include "datafile/load_image.h"
#include "operations/op_memory.h"
#include "toolkit/terminal/memory/memory.h"

void fail_allocations_from(int nth) {
    const int succeeding = nth > 0 ? nth - 1 : 0;
    mem_fail_after(succeeding);
    load_image_fail_allocations_after(succeeding);
}

namespace {
// The seam the operations' test contexts carry (operations_memory_seam).
OpMemory g_operations_memory;
}

OpMemory* operations_memory_seam() { return &g_operations_memory; }

void limit_largest_block(size_t bytes) { g_operations_memory.largest_block = bytes; }

void fail_allocations_of_size(std::vector<size_t> sizes) { g_operations_memory.failing_sizes = std::move(sizes); }

void record_allocation_sizes() { g_operations_memory.record = true; }

const std::vector<size_t>& recorded_allocation_sizes() { return g_operations_memory.requests; }

void allocations_succeed() {
    mem_fail_after(-1);
    load_image_allocations_succeed();
    g_operations_memory = OpMemory{};
}
