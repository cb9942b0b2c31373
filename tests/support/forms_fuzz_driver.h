#pragma once
// One fuzz case for the forms: the input bytes choose the screen, the output
// path and a form, then become keys and mouse events for form_run over the
// headless back end. Checked after every run and at the end: end codes the
// form can give, the window stack and records consistent, the help window
// closed, the screen under the window restored by form_destroy, no block of
// memory left. A failed check aborts (for libFuzzer and for the test alike).
#include <cstddef>
#include <cstdint>

void forms_fuzz_one(const uint8_t* data, size_t size);
