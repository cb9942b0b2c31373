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

void limit_largest_block(size_t bytes) { op_memory_limit_largest_block(bytes); }

void fail_allocations_of_size(std::vector<size_t> sizes) { op_memory_fail_sizes(std::move(sizes)); }

void record_allocation_sizes() { op_memory_record_requests(); }

const std::vector<size_t>& recorded_allocation_sizes() { return op_memory_requests(); }

void allocations_succeed() {
    mem_fail_after(-1);
    load_image_allocations_succeed();
    op_memory_reset();
}
