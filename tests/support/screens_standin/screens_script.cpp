// The stand-in's one record of queued answers and received calls.
#include "support/screens_script.h"

namespace {
ScreensScript g_script;
}

ScreensScript& screens_script() { return g_script; }
// Assigning a default-built record empties the answer queues and the call list, so nothing queued
// or recorded by an earlier test remains.
void screens_script_reset() { g_script = ScreensScript{}; }

std::vector<ScreenCall> screen_calls(ScreenOp op) {
    std::vector<ScreenCall> out;
    for (const auto& c : g_script.calls)
        if (c.op == op) out.push_back(c);
    return out;
}

std::vector<std::string> screen_messages() {
    std::vector<std::string> out;
    for (const auto& c : g_script.calls)
        if (c.op == ScreenOp::MESSAGE_BOX) out.push_back(c.text);
    return out;
}

int screen_call_count(ScreenOp op) {
    int n = 0;
    for (const auto& c : g_script.calls)
        if (c.op == op) ++n;
    return n;
}
