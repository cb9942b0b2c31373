#pragma once
// How a MAIN MENU operation ended, for a caller that must tell the ends apart
// (a script's exit status). The screens ignore it: a person has read the
// message already.
#include <cstdint>

enum class OpOutcome : uint8_t {
    DONE,       // saved; the verify PASSED; the update programmed the area
    DIFFERS,    // the verify FAILED: the area differs from the file
    STOPPED,    // cancelled, or refused before anything was written to the area
    DAMAGED,    // the update failed after its erase call: the area may be erased
    RESET,      // the update is done and the machine's reset was called (and returned)
};
