// The operations for scripts: the area and the path from the command line, the
// same operations as the screens run (through the script's prompts), and the
// outcome as an exit status and, with --json, as one JSON object.
#include "app/script_run.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/json_text.h"
#include "app/machine_signals.h"
#include "app/script_prompts.h"
#include "bios/machine_events.h"
#include "datafile/chain_names.h"
#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "operations/save.h"
#include "operations/update.h"
#include "operations/verify.h"

namespace {

namespace fs = std::filesystem;

struct OutcomeRow {
    OpOutcome outcome;
    int status;
    const char* name;   // the outcome in the JSON object
};

// One row per outcome: the exit status it ends with and its name in the JSON object.
constexpr OutcomeRow OUTCOMES[] = {
    {OpOutcome::DONE, SCRIPT_DONE, "done"},
    {OpOutcome::DIFFERS, SCRIPT_DIFFERS, "differs"},
    {OpOutcome::STOPPED, SCRIPT_STOPPED, "refused"},
    {OpOutcome::DAMAGED, SCRIPT_DAMAGED, "failed-after-erase"},
    {OpOutcome::RESET, SCRIPT_RESET, "reset"},
};
// The outcome named in the JSON object when the run ends before its operation starts.
constexpr const char* NOT_STARTED = "not-started";

const OutcomeRow& outcome_row(OpOutcome outcome) {
    for (const auto& row : OUTCOMES)
        if (row.outcome == outcome) return row;
    // An outcome missing from the table falls back to the STOPPED row: status 3, named "refused".
    return OUTCOMES[2];
}

struct OperationRow {
    ScriptOp op;
    const char* name;
    OpOutcome (*run)(const OperationContext& ctx);
};

// LIST and NONE have no row, so operation_row answers null for them and script_run lists the areas
// instead.
constexpr OperationRow OPERATIONS[] = {
    {ScriptOp::SAVE, "save", save_area},
    {ScriptOp::VERIFY, "verify", verify_area},
    {ScriptOp::UPDATE, "update", update_area},
};

const OperationRow* operation_row(ScriptOp op) {
    for (const auto& row : OPERATIONS)
        if (row.op == op) return &row;
    return nullptr;
}

// Only trailing blanks are dropped; a leading blank stays, so " BIOS" does not match "BIOS".
std::string upper_trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool all_digits(const std::string& s) {
    // At most three digits, which keeps std::stoi in script_area_index in range; "0042" has four
    // characters and is taken as a name.
    if (s.empty() || s.size() > 3) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The files an operation names: a save's whole chain, else the file given.
std::vector<std::string> operation_files(ScriptOp op, const std::string& dos, uint32_t area_size) {
    // The given file always comes first in the list.
    std::vector<std::string> files{dos};
    if (op != ScriptOp::SAVE) return files;
    const std::string directory = dos_directory_of(dos);
    const std::string first = dos.substr(directory.size());
    // A save's later chain members, from k = 1, are named after the first file and put in its
    // directory; a member whose name cannot be formed is left out.
    for (uint32_t k = 1; k < chain_file_count(area_size); ++k) {
        std::string name;
        if (chain_member_name(first, k, &name)) files.push_back(directory + name);
    }
    return files;
}

// An empty text becomes JSON null, as the message is when nothing was told.
std::string json_or_null(const std::string& s) { return s.empty() ? "null" : json_string(s); }

void print_result(const char* operation, const std::string& area_json,
                  const std::vector<std::string>& files, const char* outcome, int status,
                  const std::string& message) {
    std::string list;
    // Joins the quoted names with commas, with none before the first.
    for (const std::string& f : files) list += (list.empty() ? "" : ",") + json_string(f);
    std::printf("{\"operation\":%s,\"area\":%s,\"files\":[%s],\"outcome\":%s,\"status\":%d,"
                "\"message\":%s}\n",
                json_string(operation).c_str(), area_json.c_str(), list.c_str(),
                json_string(outcome).c_str(), status, json_or_null(message).c_str());
    // Flushed at once, so the object is on standard output before anything later ends the process.
    std::fflush(stdout);
}

// The reported area behind an index of the table of available areas.
const ReportedArea* reported_of(const ReportedAreas& reported, int16_t index) {
    // k counts only available areas, so index is a position in discover_areas' table, which skips
    // the unavailable ones.
    int16_t k = 0;
    for (int i = 0; i < reported.count; ++i) {
        if (reported.areas[i].record.available == 0) continue;
        if (k++ == index) return &reported.areas[i];
    }
    return nullptr;
}

const char* kind_of(const AreaRecord& a) { return a.whole_image ? "whole image" : "file by file"; }

}  // namespace

int script_status(OpOutcome outcome) { return outcome_row(outcome).status; }

int16_t script_area_index(const ReportedAreas& reported, const std::string& area,
                          std::string* problem) {
    // A number is compared with the BIOS area number, a name with the area's name. The areas are
    // walked in order, counting the available ones before the match, and that count is the answer.
    // Example: area 1 available, 2 not, 3 available: "3" gives index 1, and "2" is refused as not
    // available.
    const bool by_number = all_digits(area);
    int16_t available_before = 0;
    for (int i = 0; i < reported.count; ++i) {
        const ReportedArea& r = reported.areas[i];
        const bool named = by_number ? std::stoi(area) == r.number
                                     : upper_trimmed(r.record.name) == upper_trimmed(area);
        if (named && r.record.available != 0) return available_before;
        if (named) {
            *problem = "area " + area + " is not available (--list shows the areas)";
            return -1;
        }
        if (r.record.available != 0) ++available_before;
    }
    *problem = "unknown area " + area + " (--list shows the areas)";
    return -1;
}

bool script_dos_path(const DriveTable& drives, const std::string& path, std::string* dos,
                     std::string* problem) {
    // A letter and a colon make a DOS path, taken as it is without a check of the drive.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        *dos = path;
        return true;
    }
    std::error_code ec;
    // The file name is kept from the lexical path; only its folder is resolved against the file
    // system, so it can be compared with C:'s folder resolved the same way.
    const fs::path full = fs::absolute(fs::path(path), ec).lexically_normal();
    const fs::path folder = fs::weakly_canonical(full.parent_path(), ec);
    const std::string c_folder = drive_folder(drives, 'C');
    const fs::path root = c_folder.empty() ? fs::path() : fs::weakly_canonical(c_folder, ec);
    std::string below;
    bool inside = !root.empty();
    auto f = folder.begin();
    // Each component of C:'s folder must equal the component at the same position in the file's
    // folder.
    for (auto r = root.begin(); inside && r != root.end(); ++r, ++f)
        if (r->empty()) continue;   // the empty name after a trailing '/'
        else if (f == folder.end() || *r != *f) inside = false;
    if (!inside) {
        *problem = path + " lies on no drive: C: is " + (c_folder.empty() ? "not mapped" : c_folder);
        return false;
    }
    // The folder's remaining components become DOS directories. Example: C: mapped to /home/u/c
    // and /home/u/c/bios/a.bio give C:\bios\a.bio.
    for (; f != folder.end(); ++f)
        if (!f->empty() && *f != "/") below += f->string() + "\\";
    *dos = "C:\\" + below + full.filename().string();
    return true;
}

// Every reported area is listed, available or not; both forms end with status 0.
int script_list(const ReportedAreas& reported, bool json) {
    if (!json) {
        for (int i = 0; i < reported.count; ++i) {
            const ReportedArea& r = reported.areas[i];
            std::printf("%2u  type %-3u %-24s %10u bytes  %-12s  %s\n", unsigned(r.number),
                        unsigned(r.record.type), r.record.name, unsigned(r.record.size),
                        kind_of(r.record), r.record.available ? "available" : "not available");
        }
        return SCRIPT_DONE;
    }
    std::string areas;
    for (int i = 0; i < reported.count; ++i) {
        const ReportedArea& r = reported.areas[i];
        const AreaRecord& a = r.record;
        // The JSON form also carries the reboot flag, which the plain line leaves out.
        areas += std::string(i ? "," : "") + "{\"number\":" + std::to_string(r.number) +
                 ",\"type\":" + std::to_string(a.type) + ",\"name\":" + json_string(a.name) +
                 ",\"size\":" + std::to_string(a.size) + ",\"whole_image\":" +
                 (a.whole_image ? "true" : "false") + ",\"reboot\":" + (a.reboot ? "true" : "false") +
                 ",\"available\":" + (a.available ? "true" : "false") + "}";
    }
    std::printf("{\"areas\":[%s]}\n", areas.c_str());
    return SCRIPT_DONE;
}

int script_run(const ScriptRequest& req, OperationContext ctx, const ReportedAreas& reported,
               bool automatic_request) {
    // Only the warning is printed; the unattended update itself is not made.
    if (automatic_request)
        std::fprintf(stderr, "%s\n",
                     message_prefixed(BOX_WARNING, "The machine asks for the unattended update. It is "
                                                   "not made: the operation of the command line "
                                                   "runs instead.").c_str());
    const OperationRow* operation = operation_row(req.op);
    // No operation row means --list, so the areas are listed with the same --json choice.
    if (operation == nullptr) return script_list(reported, req.json);

    ScriptAnswers answers;
    std::string problem;
    answers.area_index = script_area_index(reported, req.area, &problem);
    // The area is resolved before the path; a failure of either prints the problem, with --json a
    // not-started object, and ends with status 1.
    if (answers.area_index < 0 || !script_dos_path(*ctx.drives, req.path, &answers.path, &problem)) {
        std::fprintf(stderr, "%s\n", message_prefixed(BOX_ERROR, problem.c_str()).c_str());
        if (req.json)
            print_result(operation->name, "null", {}, NOT_STARTED, SCRIPT_REFUSED, problem);
        return SCRIPT_REFUSED;
    }
    answers.title = req.title;
    answers.yes = req.yes;
    // A progress line only on a terminal, so redirected standard error gets no carriage returns;
    // the question is asked only when standard input is a terminal.
    answers.progress = isatty(STDERR_FILENO) != 0;
    answers.ask = isatty(STDIN_FILENO) != 0;
    const MachineSignals signals{success_signal, alarm};
    ScriptPrompts prompts(signals, answers);
    RunRecord run;
    ctx.prompts = &prompts;
    ctx.run = &run;
    ctx.mode = MODE_INTERACTIVE;
    // The reset of a script's update is logged and ends the run with its own status.
    ctx.process.reset = event_reset;

    const OpOutcome outcome = operation->run(ctx);
    const int status = script_status(outcome);
    if (req.json) {
        const ReportedArea* r = reported_of(reported, answers.area_index);
        // ctx.areas is indexed like the table of available areas; r supplies the BIOS area number,
        // or 0 when no reported area matches.
        const AreaRecord& area = ctx.areas.areas[answers.area_index];
        const std::string area_json = "{\"number\":" + std::to_string(r ? r->number : 0) +
                                      ",\"name\":" + json_string(area.name) + "}";
        const char* name = outcome_row(outcome).name;
        // A verify that finds no difference is named "passed" rather than "done"; its status stays
        // 0.
        if (req.op == ScriptOp::VERIFY && outcome == OpOutcome::DONE) name = "passed";
        // The files are named from the answered path, and a save's chain is sized from the area's
        // size.
        print_result(operation->name, area_json, operation_files(req.op, answers.path, area.size),
                     name, status, prompts.last_message());
    }
    return status;
}

void script_report_refused_start(const ScriptRequest& req) {
    const OperationRow* operation = operation_row(req.op);
    if (!req.json) return;
    // Without an operation row the request is reported as "list".
    print_result(operation ? operation->name : "list", "null", {}, NOT_STARTED, SCRIPT_REFUSED, "");
}

// stdout is flushed first so text already buffered reaches the real standard output. saved_ keeps
// a copy of it; when dup fails, saved_ stays negative, nothing is redirected and the destructor
// does nothing.
StartOutputToStderr::StartOutputToStderr(bool active) {
    if (!active) return;
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (saved_ >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
}

// Flushed again so text printed during the start reaches standard error before standard output is
// put back.
StartOutputToStderr::~StartOutputToStderr() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
}
