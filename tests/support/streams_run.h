#pragma once
// Runs the real program with its standard output and standard error kept
// apart, for the operations for scripts: their results go to standard output,
// their messages to standard error.
#include <string>
#include <vector>

struct StreamsRun {
    std::string out;   // standard output
    std::string err;   // standard error
    int status = -1;   // exit status; 128 + signal when a signal ended it; -1 when it was killed late
};

// The program with args in cwd, standard input closed (/dev/null), no
// controlling terminal; killed after timeout_ms.
StreamsRun run_program_streams(const std::vector<std::string>& args, const std::string& cwd,
                               int timeout_ms = 30000);

// The fields of a JSON object as python3's json module reads it: "status" and
// "outcome" and the "message", one per line; empty when the text is not one JSON object.
std::string json_fields(const std::string& json_text);
