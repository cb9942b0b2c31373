#pragma once
// One machine-readable line per measured figure, printed beside the benches'
// own text so that scripts/bench can gather every figure into one table:
//     figure<TAB>name<TAB>value<TAB>target<TAB>met | not met | skipped
// Names, values and targets are short texts without tabs or newlines.
#include <cstdarg>
#include <cstdio>
#include <string>

inline std::string figure_text(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

inline std::string figure_line(const std::string& name, const std::string& value,
                               const std::string& target, bool met) {
    return "figure\t" + name + "\t" + value + "\t" + target + "\t" + (met ? "met" : "not met") + "\n";
}

inline std::string figure_skipped(const std::string& name, const std::string& why,
                                  const std::string& target) {
    return "figure\t" + name + "\t" + why + "\t" + target + "\tskipped\n";
}
