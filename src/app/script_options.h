#pragma once
// The command-line options of the operations for scripts: --list, --save,
// --verify and --update (each AREA:PATH), --title, --yes and --json. They run
// one operation without the screens and end with a status that tells its
// outcome.
#include <cstdint>
#include <string>
#include <string_view>

enum class ScriptOp : uint8_t { NONE, LIST, SAVE, VERIFY, UPDATE };

struct ScriptRequest {
    ScriptOp op = ScriptOp::NONE;
    std::string area;         // the text before the first colon: a number from --list or a name
    std::string path;         // the rest: a DOS path (drive letter first) or a host path
    std::string title;        // --title= of a save
    bool has_title = false;
    bool yes = false;         // --yes: the update goes on without a question
    bool json = false;        // --json: one JSON object on standard output at the end
    int operations = 0;       // how many operation options were given
};

// Takes one "--" argument when it is a script option: true when it was one
// (*problem is then set when its value is malformed), false when it is not.
bool script_option_read(std::string_view arg, ScriptRequest* req, std::string* problem);

// The problem of the options taken together (two operations, --yes without
// --update, --title without --save, --json alone, a title too long for the
// header); empty when there is none.
std::string script_request_problem(const ScriptRequest& req);
