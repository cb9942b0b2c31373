// Fuzzes the forms' run loop: the first three bytes choose the screen (rows,
// output path, a screen frame below) and the form, the rest become keys and
// mouse events (see tests/support/forms_fuzz_driver.h for what is checked).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/forms_fuzz_driver.h"

namespace {

// libFuzzer settings this target runs with unless the command line gives
// others (a flag given later wins, so these go first). Every run draws
// windows over thousands of cells, so the edges reach many hit counts and
// the corpus holds some twenty thousand features, nearly all seen fewer than
// 255 times. With the default threshold libFuzzer counts all of them as rare
// and searches that list for every feature of every run, which took more
// time than the run itself; a threshold of 16 keeps the list short and the
// rare-feature schedule still working.
const char* const DEFAULT_FLAGS[] = {
    "-entropic_feature_frequency_threshold=16",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    args.assign(*argv, *argv + 1);
    for (const char* flag : DEFAULT_FLAGS) args.push_back(const_cast<char*>(flag));
    args.insert(args.end(), *argv + 1, *argv + *argc);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    forms_fuzz_one(data, size);
    return 0;
}
