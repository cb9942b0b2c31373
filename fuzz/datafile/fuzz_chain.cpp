// libFuzzer target: the FLASH Data File header check and chain loader over up to
// four files made from each input (layout in chain_input.h). The files are held
// in memory as drive D: of each run, so no input touches the disk; the tests
// check that such a drive answers as a host folder does. Any broken rule of the
// readers traps.
#include <cstdio>

#include "chain_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryFolder memory;
    ChainOutcome out = run_chain_in_memory(chain_input_decode(data, size), memory);
    memory.files.clear();
    if (!out.problem.empty()) {
        std::fprintf(stderr, "fuzz_chain: %s\n", out.problem.c_str());
        __builtin_trap();
    }
    return 0;
}
