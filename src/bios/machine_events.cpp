// The machine hooks and the fixed lines of the machine's event log.
#include "bios/machine_events.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {
// The machine's hooks, global because the flash services that call them take
// no context.
const MachineHooks* g_machine_hooks = nullptr;
// Called, with what it was handed, while a flash service waits; global for the
// same reason.
void (*g_wait_hook)(void*) = nullptr;
void* g_wait_hook_ctx = nullptr;
// Left by the machine's back end inside a flash service call, whose register
// answer has no room for it, and taken by the operation afterwards.
std::string g_failure_note;
}

void machine_set_hooks(const MachineHooks* hooks) { g_machine_hooks = hooks; }
const MachineHooks* machine_hooks() { return g_machine_hooks; }

void machine_event(const std::string& line) {
    if (g_machine_hooks && g_machine_hooks->log_event) g_machine_hooks->log_event(g_machine_hooks->ctx, line);
}

void event_reserve(uint32_t kb) { machine_event("reserve kb=" + std::to_string(kb)); }
void event_reset() { machine_event("reset"); }
void event_success_signal() { machine_event("success-signal"); }

void event_alarm(const std::string& reason) {
    // The reason is quoted; a quote or line break inside it must not split the line.
    std::string quoted;
    for (char c : reason) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else {
            quoted += c;
        }
    }
    machine_event("alarm reason=\"" + quoted + "\"");
}

bool machine_protected_mode() {
    return g_machine_hooks && g_machine_hooks->protected_mode && g_machine_hooks->protected_mode(g_machine_hooks->ctx);
}

int machine_diskette_drives() {
    return (g_machine_hooks && g_machine_hooks->diskette_drives) ? g_machine_hooks->diskette_drives(g_machine_hooks->ctx) : 0;
}

std::string machine_diskette_folder() {
    return (g_machine_hooks && g_machine_hooks->diskette_folder) ? g_machine_hooks->diskette_folder(g_machine_hooks->ctx)
                                                  : std::string();
}

std::string machine_own_folder() {
    return (g_machine_hooks && g_machine_hooks->machine_folder) ? g_machine_hooks->machine_folder(g_machine_hooks->ctx)
                                                 : std::string();
}

void machine_set_wait_hook(void (*hook)(void*), void* ctx) {
    g_wait_hook = hook;
    g_wait_hook_ctx = ctx;
}

void machine_sleep(uint64_t ms) {
    while (ms > 0) {
        const uint64_t slice = std::min(ms, MACHINE_WAIT_SLICE_MS);
        timespec left{time_t(slice / 1000), long(slice % 1000) * 1000000L};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
        ms -= slice;
        if (g_wait_hook) g_wait_hook(g_wait_hook_ctx);
    }
}

void machine_wait_tick() {
    if (g_wait_hook) g_wait_hook(g_wait_hook_ctx);
}

void machine_set_failure_note(const std::string& note) { g_failure_note = note; }

std::string machine_take_failure_note() {
    std::string note;
    note.swap(g_failure_note);
    return note;
}
