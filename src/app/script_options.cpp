// Reading the options of the operations for scripts.
#include "app/script_options.h"

#include "datafile/flash_file_format.h"

namespace {

// Pairs each operation option's prefix with the operation it selects; the last loop of
// script_option_read tries the rows in order.
struct OperationOption {
    std::string_view prefix;   // "--save=" ...
    ScriptOp op;
};

constexpr OperationOption OPERATION_OPTIONS[] = {
    {"--save=", ScriptOp::SAVE},
    {"--verify=", ScriptOp::VERIFY},
    {"--update=", ScriptOp::UPDATE},
};

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

// The exact flags and --title= are matched first, then the operation prefixes. Every operation
// option counts in req->operations, even a malformed one, so script_request_problem can still
// refuse two operations given together.
bool script_option_read(std::string_view arg, ScriptRequest* req, std::string* problem) {
    problem->clear();
    if (arg == "--list") {
        req->op = ScriptOp::LIST;
        ++req->operations;
        return true;
    }
    // The assignment's value is true, so the function answers true after setting the flag.
    if (arg == "--json") return req->json = true;
    if (arg == "--yes") return req->yes = true;
    if (starts_with(arg, "--title=")) {
        // 8 is the length of "--title=".
        req->title = std::string(arg.substr(8));
        return req->has_title = true;
    }
    for (const OperationOption& o : OPERATION_OPTIONS) {
        if (!starts_with(arg, o.prefix)) continue;
        const std::string_view value = arg.substr(o.prefix.size());
        const size_t colon = value.find(':');
        req->op = o.op;
        ++req->operations;
        // The value needs text on both sides of its first colon: "1:sys.bio" gives area "1" and
        // path "sys.bio", while "1", ":x" and "1:" are refused. A later colon, as in "1:C:\x.bio",
        // stays in the path.
        if (colon == std::string_view::npos || colon == 0 || colon + 1 == value.size())
            *problem = std::string(o.prefix) + " takes AREA:PATH (" + std::string(o.prefix) +
                       "1:sys.bio)";
        else {
            req->area = std::string(value.substr(0, colon));
            req->path = std::string(value.substr(colon + 1));
        }
        return true;
    }
    // Not a script option: req is left untouched for the caller's other options.
    return false;
}

// The checks run in order and only the first problem is told, so two operations with a stray --yes
// report only the two operations.
std::string script_request_problem(const ScriptRequest& req) {
    if (req.operations > 1) return "one operation at a time: --list, --save, --verify or --update";
    if (req.op == ScriptOp::NONE && (req.json || req.yes || req.has_title))
        return "--json, --yes and --title go with --list, --save, --verify or --update";
    if (req.yes && req.op != ScriptOp::UPDATE) return "--yes goes with --update only";
    if (req.has_title && req.op != ScriptOp::SAVE) return "--title goes with --save only";
    if (req.title.size() > FLASH_TITLE_MAX)
        return "--title is " + std::to_string(req.title.size()) + " characters long; a FLASH Data "
               "File's title holds at most " + std::to_string(FLASH_TITLE_MAX);
    return {};
}
