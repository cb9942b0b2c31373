// Masking the characters the TOML library cannot classify, and finding them in
// the strings of good TOML where its parser would still try: see
// toml_library_guard.h.
#include "bios/toml_library_guard.h"

#include <iterator>

namespace {

// The library's white-space test splits U+00A0..U+FEFF into 64 buckets of
// 0x3FA code points; the ones whose bit is clear here go on to a switch that
// knows only buckets 5 and 7, so the others (0, 11 and 63) fall through.
constexpr uint64_t MAYBE_WHITE_BUCKETS_CLEAR = 0x7FFFFFFFFFFFF75Eull;

// The UTF-8 character at text[at] (an invalid or cut sequence gives 0, which
// the library refuses without asking).
char32_t decode(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return at + i < text.size() ? uint8_t(text[at + i]) : 0; };
    const uint8_t b0 = byte(0);
    const auto cont = [&](size_t i) { return (byte(i) & 0xC0) == 0x80 ? char32_t(byte(i) & 0x3F) : ~char32_t(0); };
    // Overlong forms are refused by the library's own decoder before it asks.
    if (b0 >= 0xC0 && b0 < 0xE0) {
        if (cont(1) == ~char32_t(0)) return 0;
        const char32_t c = char32_t(b0 & 0x1F) << 6 | cont(1);
        return c >= 0x80 ? c : 0;
    }
    if (b0 >= 0xE0 && b0 < 0xF0) {
        if (cont(1) == ~char32_t(0) || cont(2) == ~char32_t(0)) return 0;
        const char32_t c = char32_t(b0 & 0x0F) << 12 | cont(1) << 6 | cont(2);
        return c >= 0x800 ? c : 0;
    }
    return 0;   // four-byte characters lie above every bucket
}

// Bytes in a character that decode() accepted, from its lead byte.
size_t utf8_length(uint8_t lead) { return lead >= 0xE0 ? 3 : 2; }

// The characters above ASCII that the library takes for horizontal white space.
bool library_horizontal_white(char32_t c) {
    return c == 0xA0 || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200B) || c == 0x202F ||
           c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

struct Scan {
    std::string_view text;
    size_t at = 0;
    uint32_t line = 1;
    TomlHazard& hazard;

    bool more() const { return at < text.size(); }
    char peek(size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }
    bool starts(std::string_view s) const { return text.substr(at, s.size()) == s; }
    void step() {
        if (text[at] == '\n') ++line;
        ++at;
    }
    // The character here is handed to the white-space test: a hazard when the
    // library cannot classify it.
    bool hazard_here() {
        if (uint8_t(peek()) < 0x80) return false;
        const char32_t c = decode(text, at);
        if (!toml_library_cannot_classify(c)) return false;
        hazard = TomlHazard{at, line, c};
        return true;
    }

    // After a line-ending backslash the library drops line breaks and what it
    // takes for horizontal white space, asking of every character up to the
    // first one that is neither; true when one of them is a hazard.
    bool skip_after_continuation() {
        while (more()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                step();
                continue;
            }
            if (uint8_t(c) < 0x80) return false;
            if (hazard_here()) return true;
            if (!library_horizontal_white(decode(text, at))) return false;
            at += utf8_length(uint8_t(c));
        }
        return false;
    }

    // After the opening quotes: up to the closing ones (and the up to two
    // quotes a multi-line string may end with).
    void literal_or_basic(char quote, bool multi_line, bool escapes, bool& found) {
        const std::string_view close = multi_line ? (quote == '"' ? "\"\"\"" : "'''") : std::string_view(&quote, 1);
        while (more()) {
            if (starts(close)) {
                at += close.size();
                for (int extra = 0; multi_line && extra < 2 && peek() == quote; ++extra) ++at;
                return;
            }
            if (!multi_line && peek() == '\n') return;
            if (escapes && peek() == '\\') {
                step();
                if (!multi_line) {
                    if (more()) step();
                    continue;
                }
                if (hazard_here()) return void(found = true);
                if (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n') {
                    if (skip_after_continuation()) return void(found = true);
                    continue;
                }
                if (more()) step();
                continue;
            }
            step();
        }
    }

    bool run() {
        bool found = false;
        while (more() && !found) {
            const char c = peek();
            if (c == '#') {
                while (more() && peek() != '\n') step();
            } else if (starts("\"\"\"") || starts("'''")) {
                at += 3;
                literal_or_basic(c, true, c == '"', found);
            } else if (c == '"' || c == '\'') {
                ++at;
                literal_or_basic(c, false, c == '"', found);
            } else if (hazard_here()) {
                found = true;
            } else {
                step();
            }
        }
        return found;
    }
};

// The three runs of code points that hold the characters the library cannot
// classify, and where each run's masks start.
constexpr char32_t RUN_STARTS[] = {0xA0, 0x2F6E, 0xFB26};
constexpr char32_t MASK_BASE = 0xE000;
constexpr char32_t MASK_RUN = 0x400;

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x800) {
        out += char(0xC0 | c >> 6);
    } else {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
    }
    out += char(0x80 | (c & 0x3F));
}

}  // namespace

std::string toml_mask_hazards(std::string_view text, bool& any) {
    any = false;
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const char32_t c = uint8_t(text[at]) >= 0xC0 ? decode(text, at) : 0;
        if (!toml_library_cannot_classify(c)) {
            out += text[at++];
            continue;
        }
        size_t run = 0;
        while (run + 1 < std::size(RUN_STARTS) && c >= RUN_STARTS[run + 1]) ++run;
        append_utf8(out, MASK_BASE + run * MASK_RUN + (c - RUN_STARTS[run]));
        at += utf8_length(uint8_t(text[at]));
        any = true;
    }
    return out;
}

std::string toml_unmask(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const char32_t c = uint8_t(text[at]) >= 0xC0 ? decode(text, at) : 0;
        const size_t run = c >= MASK_BASE ? (c - MASK_BASE) / MASK_RUN : std::size(RUN_STARTS);
        if (run < std::size(RUN_STARTS)) {
            const char32_t original = RUN_STARTS[run] + (c - MASK_BASE) % MASK_RUN;
            if (toml_library_cannot_classify(original)) {
                append_utf8(out, original);
                at += 3;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
}

bool toml_library_cannot_classify(char32_t c) {
    if (c < 0xA0 || c > 0xFEFF || c == 0xA0 || c == 0x3000 || c == 0xFEFF) return false;
    const uint64_t bucket = (uint64_t(c) - 0xA0) / 0x3FA;
    return ((1ull << bucket) & MAYBE_WHITE_BUCKETS_CLEAR) == 0 && bucket != 5 && bucket != 7;
}

bool find_toml_hazard(std::string_view text, TomlHazard& hazard) {
    Scan scan{text, 0, 1, hazard};
    return scan.run();
}
