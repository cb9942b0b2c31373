#pragma once
// Machine-level facts and events that are not flash services: what the machine
// says of its processor mode and diskette drives, where its diskette (drive A:)
// lives, and the event log that records what happened to the machine. A back end
// registers a MachineHooks record; with none registered the program runs on no
// machine (events go nowhere, no diskette, real mode).
#include <cstdint>
#include <string>

struct MachineHooks {
    void* ctx;
    void (*log_event)(void* ctx, const std::string& line);   // one line, no newline
    bool (*protected_mode)(void* ctx);
    int (*diskette_drives)(void* ctx);
    std::string (*diskette_folder)(void* ctx);               // host folder of drive A:
    std::string (*machine_folder)(void* ctx);                // host folder of the machine itself
};

void machine_set_hooks(const MachineHooks* hooks);
const MachineHooks* machine_hooks();

// The fixed lines of the event log.
void machine_event(const std::string& line);
void event_reserve(uint32_t kb);               // "reserve kb=N"
void event_reset();                            // "reset"
void event_success_signal();                   // "success-signal"
void event_alarm(const std::string& reason);   // alarm reason="..."

bool machine_protected_mode();
int machine_diskette_drives();
std::string machine_diskette_folder();   // empty when the machine has none
// The folder that holds the machine's own files (description, flash contents, event
// log, lock); empty when there is no machine or the back end keeps none.
std::string machine_own_folder();

// Machine work that takes real time (an erase, programming) sleeps through
// machine_sleep: slept in slices of at most MACHINE_WAIT_SLICE_MS, the wait
// hook called after each, so that the program keeps its screen alive while the
// flash works (its busy indicator turns). Never spun.
inline constexpr uint64_t MACHINE_WAIT_SLICE_MS = 50;
// The hook gets ctx back on every call.
void machine_set_wait_hook(void (*hook)(void* ctx), void* ctx);
void machine_sleep(uint64_t ms);
// One call of the wait hook, for machine work that waits on something other than
// a clock (a child process doing the flash work).
void machine_wait_tick();

// What a back end knows of a failed erase or programming call beyond its result
// byte (that nothing was written, where the backup of the chip lies). The
// operation that reports the failure takes the note and shows it with its message.
void machine_set_failure_note(const std::string& note);
std::string machine_take_failure_note();
