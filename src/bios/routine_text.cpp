// Parsing and writing the emulated machine's routine text.
#include "bios/routine_text.h"

#include <charconv>
#include <string_view>

namespace {

// The first line must equal this exactly, after a trailing carriage return is dropped.
constexpr std::string_view ROUTINE_MAGIC = "ROMWRIGHT-ROUTINE 1";
constexpr size_t ROUTINE_NAME_MAX = 32;

// Allows 1 to 32 letters, digits, '-', '_' or '.', so a name can never hold '=' or a line break.
bool name_ok(std::string_view s) {
    if (s.empty() || s.size() > ROUTINE_NAME_MAX) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The whole value must be a decimal 0..255: "256", "-1", "7x" and "" are all refused.
bool result_value(std::string_view s, int16_t& out) {
    int v = -1;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v > 255) return false;
    out = int16_t(v);
    return true;
}

}  // namespace

bool parse_routine(const uint8_t* buf, size_t n, RoutineText& out) {
    if (!buf) return false;
    std::string_view text(reinterpret_cast<const char*>(buf), n);
    // Empty name and -1 mark each key as not yet seen, so a repeated key falls to the refusal
    // below.
    RoutineText r{"", -1, -1};
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) return false;   // a line cut off by the buffer's end
        std::string_view line = text.substr(pos, eol - pos);
        // CRLF line ends are read the same as LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = eol + 1;
        if (first) {
            if (line != ROUTINE_MAGIC) return false;
            first = false;
            continue;
        }
        if (line == "end") {
            // A routine needs a name; erase and program may stay -1.
            if (r.name.empty()) return false;
            out = r;
            return true;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return false;
        std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        // A bad or second name also ends in the refusal below.
        if (key == "name" && name_ok(value) && r.name.empty()) {
            r.name = std::string(value);
        } else if (key == "erase" && r.erase < 0) {
            if (!result_value(value, r.erase)) return false;
        } else if (key == "program" && r.program < 0) {
            if (!result_value(value, r.program)) return false;
        } else {
            return false;
        }
    }
    // The buffer ran out, or was empty, before the line "end".
    return false;
}

// A negative erase or program leaves its line out, so the parser gives -1 for it; the name is
// written as given.
std::string routine_text(const std::string& name, int erase, int program) {
    std::string t = std::string(ROUTINE_MAGIC) + "\nname=" + name + "\n";
    if (erase >= 0) t += "erase=" + std::to_string(erase) + "\n";
    if (program >= 0) t += "program=" + std::to_string(program) + "\n";
    return t + "end\n";
}
