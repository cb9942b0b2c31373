#pragma once
// The start-up check: may the program run on this machine, which system is it,
// and does the BIOS ask for the unattended update?
#include <cstdint>

#include "app/program_state.h"

// Asks the BIOS for the system information. With no flash services at all it
// prints the no-support text and sounds the alarm (never returns). A wrong
// interface version prints the two refusal lines and answers false, or, when the
// BIOS asked for the unattended update, sounds the alarm without a word. Otherwise
// it stores the shortened system ID and the request in st, sets
// *automatic_request and answers true.
bool startup_check(ProgramState& st, uint16_t* automatic_request);

// The system ID as the length code leaves it (id holds the four characters the
// BIOS gave, then zeros; it is shortened in place).
void shorten_system_id(char* id, uint8_t length_code);
