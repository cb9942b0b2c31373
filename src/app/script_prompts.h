#pragma once
// The operations' prompts answered from the command line of a script. Nothing
// is drawn: every message becomes one line on standard error ("ERROR: ",
// "Warning: " or "Message: " and the text with its line breaks joined), the
// wait window a progress line rewritten in place when standard error is a
// terminal, and the questions are answered from the command line (the area, the
// path, the title). The last question before an update's erase prints the
// image's summary; --yes accepts it, a terminal on standard input is asked, and
// anything else refuses the update.
#include <cstdio>
#include <string>
#include <utility>

#include "operations/operation_prompts.h"

struct ScriptAnswers {
    int16_t area_index = -1;      // index in the operations' area table
    std::string path;             // the DOS path of the file
    std::string title;            // the title of a save
    bool yes = false;             // the update goes on without a question
    bool progress = false;        // a progress line is drawn (standard error is a terminal)
    bool ask = false;             // without yes, the question goes to a person (standard input is a terminal)
};

// A message's text on one line: each line break, with the blanks and tabs
// around it, becomes one blank.
std::string message_line(const char* text);

// The line of a message of kind: "ERROR: ", "Warning: " or "Message: " and the joined text.
std::string message_prefixed(int16_t kind, const char* text);

class ScriptPrompts final : public OperationPrompts {
public:
    // Lines go to err; the answer to the question is read from in.
    ScriptPrompts(const MachineSignals& signals, ScriptAnswers answers, std::FILE* err = stderr,
                  std::FILE* in = stdin)
        : signals_(signals), answers_(std::move(answers)), err_(err), in_(in) {}

    void message(int16_t kind, const char* text) override;
    void wait_open() override;
    void wait_pump(uint64_t done, uint64_t total) override;
    void wait_close() override;
    int16_t choose_area(int16_t n, const AreaRecord* table, int16_t purpose) override;
    bool open_file(std::string* path) override;
    bool save_file(std::string* path, SavePathCheck check) override;
    bool image_info(FlashFileHeader* header, int16_t count, const char* file_name) override;
    bool verify_image(const FlashFileHeader& header) override;
    void success_signal() override;
    [[noreturn]] void alarm(const char* reason) override;

    // The last message told, on one line (empty when none was).
    const std::string& last_message() const { return last_message_; }

private:
    void clear_progress();

    MachineSignals signals_;
    ScriptAnswers answers_;
    std::FILE* err_;
    std::FILE* in_;
    const AreaRecord* area_ = nullptr;   // the area chosen, for the image's summary
    int shown_percent_ = -1;             // the percent on the progress line; -1: none drawn
    std::string last_message_;
};
