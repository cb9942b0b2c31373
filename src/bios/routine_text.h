#pragma once
// The programming routine of the emulated machine: a small text that the BIOS
// copies into the program's routine buffer and that the machine runs when the
// program calls the buffer.
//
//   ROMWRIGHT-ROUTINE 1
//   name=bios
//   erase=0          (optional: AH of function 0; absent: the machine's own value)
//   program=0        (optional: AH of function 1)
//   end
//
// Bytes after the line "end" are not read, so a shorter routine may sit in a
// longer buffer.
#include <cstddef>
#include <cstdint>
#include <string>

struct RoutineText {
    std::string name;
    int16_t erase;     // -1 when absent
    int16_t program;   // -1 when absent
};

// Parses the routine held in buf (n bytes). False when it is no valid routine.
bool parse_routine(const uint8_t* buf, size_t n, RoutineText& out);

// The text of a routine, ready to copy into a buffer.
std::string routine_text(const std::string& name, int erase = -1, int program = -1);
