// The unattended update's answers: the alarm for every message, a cancel for
// every question.
#include "operations/automatic_prompts.h"

#include <cstdlib>

void AutomaticPrompts::message(int16_t, const char* text) { alarm(text); }

bool AutomaticPrompts::open_file(std::string* path) {
    path->clear();
    return false;
}

bool AutomaticPrompts::save_file(std::string* path, SavePathCheck) {
    path->clear();
    return false;
}

void AutomaticPrompts::success_signal() {
    if (signals_.success_signal) signals_.success_signal();
}

void AutomaticPrompts::alarm(const char* reason) {
    if (signals_.alarm) signals_.alarm(reason);
    std::abort();   // the machine's alarm never returns
}
