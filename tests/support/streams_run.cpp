// The program run with its two output streams in files.
#include "support/streams_run.h"

#include <cstdio>

#include "support/temp_machine.h"

StreamsRun run_program_streams(const std::vector<std::string>& args, const std::string& cwd,
                               int timeout_ms) {
    // An empty watch file means nothing is watched, so the run ends only when the program exits or
    // the time runs out.
    const ProgramRun ran = run_program(args, cwd, "", "", timeout_ms);
    StreamsRun run;
    run.out = ran.out;
    run.err = ran.err;
    // Timed-out runs report -1 explicitly rather than relying on the status run_program left.
    run.status = ran.timed_out ? -1 : ran.status;
    return run;
}

std::string json_fields(const std::string& json_text) {
    TempDir d;
    write_file(d.path + "/in.json", json_text);
    // Python's json module reads the three keys. Bad JSON or a missing key makes python exit
    // non-zero, and its error text is discarded.
    const std::string command =
        "python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
        "print(d[\"status\"]); print(d[\"outcome\"]); print(d[\"message\"])' " + d.path +
        "/in.json 2>/dev/null";
    std::string fields;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) fields.append(buf, n);
        // A non-zero exit throws away any partial output, so the result holds all three fields or
        // nothing.
        if (pclose(p) != 0) fields.clear();
    }
    return fields;
}
