#pragma once
// The operations' prompts answered from a script. A test queues the answers
// (area index, chosen path, dialog answers) and afterwards reads the list of
// every call with its arguments. An answer that was not queued is the cancel of
// that question (n + 1 for the area question). In automatic mode a message is
// recorded and then sounds the alarm, as the unattended update's prompts do.
// The success signal and the alarm are the machine signals handed in.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "operations/operation_context.h"
#include "records/flash_file_header.h"

// Answers of the scripted questions.
inline constexpr int16_t SCREEN_ACCEPT = -1;
inline constexpr int16_t SCREEN_CANCEL = 0;

enum class ScreenOp : uint8_t {
    MESSAGE_BOX,
    WAIT_OPEN,
    WAIT_CLOSE,
    AREA_MENU,
    OPEN_FILE_DIALOG,
    SAVE_FILE_DIALOG,
    IMAGE_INFO_DIALOG,
    VERIFY_IMAGE_DIALOG,
};

// One call as the script received it. Fields that the call does not carry stay
// zero or empty.
struct ScreenCall {
    ScreenOp op;
    int16_t kind;              // message
    std::string text;          // message: the text; file questions: the path on entry;
                               // image information: the file name
    int16_t mode;              // area question: its purpose
    int16_t count;             // area question: n; image information: number of files
    bool wait_was_open;        // the wait window was open when the call came
    FlashFileHeader header;    // image questions: the header as it came in
    int16_t answer;            // what the script answered
};

struct FileAnswer {
    int16_t result;            // -1 chosen, 0 cancelled
    std::string path;          // the chosen DOS path
};

struct InfoAnswer {
    int16_t result;            // -1 go on, 0 cancel
    std::string title;         // typed into the header's title
};

struct ScreensScript {
    std::deque<int16_t> area_answers;
    std::deque<FileAnswer> open_answers;
    std::deque<FileAnswer> save_answers;
    std::deque<InfoAnswer> info_answers;
    std::deque<int16_t> verify_answers;
    std::string info_timestamp = "01/02/03-04:05";   // what the information question stamps

    std::vector<ScreenCall> calls;
    bool wait_is_open = false;
    // Every progress report of the wait window: bytes done and the total.
    std::vector<std::pair<uint64_t, uint64_t>> progress;
};

ScreensScript& screens_script();
void screens_script_reset();

// Convenience readers over screens_script().calls.
std::vector<ScreenCall> screen_calls(ScreenOp op);
std::vector<std::string> screen_messages();      // texts of every message, in order
int screen_call_count(ScreenOp op);

// The prompts that answer from screens_script() and record there.
class ScriptedPrompts final : public OperationPrompts {
public:
    explicit ScriptedPrompts(const MachineSignals& signals, int16_t mode = MODE_INTERACTIVE)
        : signals_(signals), mode_(mode) {}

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

private:
    MachineSignals signals_;
    int16_t mode_;
};
