#pragma once
// Program-wide state set once at start: the option flags, what the start-up
// check learned from the BIOS, and the saved directory of the interactive run.
// The program's start owns the one record and hands it to what fills or reads it.
#include <cstdint>
#include <string>

#include "screens/ui_frame.h"   // the display option bits

struct ProgramState {
    char program_name[14];          // base name of the program's own path, at most 13 characters
    uint16_t display_options;
    bool force;                     // /F
    bool use_override;              // /$
    char system_id[6];              // at most 4 characters, zero-terminated
    uint16_t automatic_request;     // 0 = none
    std::string saved_directory;    // drive, colon and path at the start of the interactive run
};

