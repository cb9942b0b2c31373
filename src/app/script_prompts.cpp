// The prompts of the operations for scripts: lines on standard error instead of
// windows, answers from the command line instead of dialogs.
#include "app/script_prompts.h"

#include <algorithm>
#include <cstdlib>

#include "datafile/flash_file_format.h"

namespace {

struct KindPrefix {
    int16_t kind;
    const char* prefix;
};

// The title of each kind of message box, as the line's prefix; any other kind
// is an error.
constexpr KindPrefix KIND_PREFIXES[] = {
    {BOX_MESSAGE, "Message: "},
    {BOX_WARNING, "Warning: "},
};

const char* prefix_of(int16_t kind) {
    for (const auto& row : KIND_PREFIXES)
        if (row.kind == kind) return row.prefix;
    return "ERROR: ";
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A header's text field for a terminal line: control characters become '?'.
std::string printable(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

}  // namespace

std::string message_line(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '\n') {
            out += *p;
            continue;
        }
        while (!out.empty() && is_blank(out.back())) out.pop_back();
        while (p[1] == '\n' || is_blank(p[1])) ++p;
        if (!out.empty() && p[1] != '\0') out += ' ';
    }
    return out;
}

std::string message_prefixed(int16_t kind, const char* text) {
    return prefix_of(kind) + message_line(text);
}

void ScriptPrompts::clear_progress() {
    if (shown_percent_ < 0) return;
    std::fputs("\r\x1b[K", err_);
    std::fflush(err_);
    shown_percent_ = -1;
}

void ScriptPrompts::message(int16_t kind, const char* text) {
    clear_progress();
    last_message_ = message_line(text);
    std::fprintf(err_, "%s\n", message_prefixed(kind, text).c_str());
    std::fflush(err_);
}

void ScriptPrompts::wait_open() {}

// Drawn whenever long work reports how far it is, also after a chain's header
// check has closed the wait: the line goes with the work, not with the window.
void ScriptPrompts::wait_pump(uint64_t done, uint64_t total) {
    if (!answers_.progress || total == 0) return;
    const int percent = int(std::min<uint64_t>(done, total) * 100 / total);
    if (percent == shown_percent_) return;
    shown_percent_ = percent;
    std::fprintf(err_, "\r%3d%%", percent);
    std::fflush(err_);
}

void ScriptPrompts::wait_close() { clear_progress(); }

int16_t ScriptPrompts::choose_area(int16_t n, const AreaRecord* table, int16_t) {
    if (answers_.area_index < 0 || answers_.area_index >= n) return -1;
    area_ = &table[answers_.area_index];
    return answers_.area_index;
}

bool ScriptPrompts::open_file(std::string* path) {
    *path = answers_.path;
    return true;
}

// A name the save refuses is told, and the save ends: nobody is there to type another.
bool ScriptPrompts::save_file(std::string* path, SavePathCheck check) {
    if (check) {
        if (const char* refusal = check(answers_.path)) {
            message(BOX_ERROR, refusal);
            return false;
        }
    }
    *path = answers_.path;
    return true;
}

bool ScriptPrompts::image_info(FlashFileHeader* header, int16_t, const char*) {
    header_set_timestamp(header, timestamp_now());
    header_set_title(header, answers_.title);
    return true;
}

bool ScriptPrompts::verify_image(const FlashFileHeader& header) {
    std::fprintf(err_,
                 "Data Image Title: %s\nTimestamp: %s\nBIOS Reserved String: %s\nArea: %s\n",
                 printable(header_title(header)).c_str(), printable(header_timestamp(header)).c_str(),
                 printable(header_bios_reserved(header)).c_str(),
                 area_ ? printable(area_->name).c_str() : "");
    if (answers_.yes) return true;
    if (!answers_.ask) {
        message(BOX_ERROR, "The update needs --yes: standard input is not a terminal to confirm it. "
                           "Nothing was written.");
        return false;
    }
    std::fputs("Erase and re-program this area from the image? [y/N] ", err_);
    std::fflush(err_);
    char line[64] = {};
    const bool answered = std::fgets(line, sizeof line, in_) != nullptr;
    // The end of input leaves the cursor behind the question: what follows starts a line.
    if (!answered) std::fputc('\n', err_);
    const bool confirmed = answered && (line[0] == 'y' || line[0] == 'Y');
    if (!confirmed) message(BOX_MESSAGE, "The update was not confirmed. Nothing was written.");
    return confirmed;
}

void ScriptPrompts::success_signal() {
    if (signals_.success_signal) signals_.success_signal();
}

void ScriptPrompts::alarm(const char* reason) {
    clear_progress();
    if (signals_.alarm) signals_.alarm(reason);
    std::abort();   // the machine's alarm never returns
}
