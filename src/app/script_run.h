#pragma once
// The operations for scripts, run without the screens: the area table listed,
// or one save, verify or update, with an exit status for each outcome and,
// with --json, one JSON object on standard output at the end.
#include <cstdint>
#include <string>

#include "app/script_options.h"
#include "bios/area_table.h"
#include "datafile/drive_table.h"
#include "operations/operation_context.h"
#include "operations/operation_outcome.h"

// The exit statuses of the operations for scripts.
inline constexpr int SCRIPT_DONE = 0;        // done (a verify PASSED)
inline constexpr int SCRIPT_REFUSED = 1;     // usage, an unknown area, a refused start
inline constexpr int SCRIPT_DIFFERS = 2;     // a verify FAILED
inline constexpr int SCRIPT_STOPPED = 3;     // refused before anything was written
inline constexpr int SCRIPT_DAMAGED = 4;     // failed after the erase began
inline constexpr int SCRIPT_RESET = 5;       // the update is done and the machine was reset

// The exit status of an operation's outcome.
int script_status(OpOutcome outcome);

// The area that AREA names among the reported ones: a number as --list shows
// it, or a name (case-insensitive, trailing blanks ignored). Its index in the
// table of available areas, or -1 with *problem set (unknown, or not available).
int16_t script_area_index(const ReportedAreas& reported, const std::string& area,
                          std::string* problem);

// The DOS path of PATH: with a drive letter it is taken as it is; any other is a
// host path (relative to the working directory) made into a path on C:. False
// with *problem set when the host path lies outside C:'s folder.
bool script_dos_path(const DriveTable& drives, const std::string& path, std::string* dos,
                     std::string* problem);

// --list: one line per reported area, or one JSON document. Status 0.
int script_list(const ReportedAreas& reported, bool json);

// One save, verify or update on ctx's areas (ctx as for the screens, without
// prompts); automatic_request tells that the machine asked for the unattended
// update, which is not made. Returns the exit status.
int script_run(const ScriptRequest& req, OperationContext ctx, const ReportedAreas& reported,
               bool automatic_request);

// With --json, the object of a run that ended before its operation (a refused
// start); nothing otherwise.
void script_report_refused_start(const ScriptRequest& req);

// While the start of a script's run prints its refusals, they go to standard
// error: standard output carries only what the script asked for (the JSON).
class StartOutputToStderr {
public:
    explicit StartOutputToStderr(bool active);
    ~StartOutputToStderr();
    StartOutputToStderr(const StartOutputToStderr&) = delete;
    StartOutputToStderr& operator=(const StartOutputToStderr&) = delete;

private:
    int saved_ = -1;
};
