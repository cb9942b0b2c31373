#pragma once
// Program-wide state set once at start: the option flags, what the start-up
// check learned from the BIOS, and the saved directory of the interactive run.
#include <cstdint>
#include <string>

inline constexpr uint16_t DISPLAY_MONO = 0x0001;      // /m
inline constexpr uint16_t DISPLAY_NO_MOUSE = 0x0002;  // /p
inline constexpr uint16_t DISPLAY_LINES = 0x0004;     // /t: 43 or 50 lines
inline constexpr uint16_t DISPLAY_BIOS = 0x0008;      // /b: output through the video BIOS path

struct ProgramState {
    char program_name[14];          // base name of the program's own path, at most 13 characters
    uint16_t display_options;
    int16_t force_flag;             // /F: 0 or -1
    int16_t override_flag;          // /$: 0 or -1
    int16_t pre_reset_call_flag;    // set by an update whose BIOS check asks for it
    char system_id[6];              // at most 4 characters, zero-terminated
    uint16_t automatic_request;     // 0 = none
    int16_t area_count;
    std::string saved_directory;    // drive, colon and path at the start of the interactive run
};

ProgramState& program_state();
void program_state_reset();
