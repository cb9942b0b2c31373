// Fuzzes the forms' run loop: the first three bytes choose the screen (rows,
// output path, a screen frame below) and the form, the rest become keys and
// mouse events (see tests/support/forms_fuzz_driver.h for what is checked).
#include <cstddef>
#include <cstdint>

#include "support/forms_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    forms_fuzz_one(data, size);
    return 0;
}
