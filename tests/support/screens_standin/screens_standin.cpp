// The screen operations as the stand-in answers them: each call is recorded with
// its arguments, and the answer comes from the test's queue (cancel when empty).
#include <algorithm>
#include <cstring>

#include "app/machine_signals.h"
#include "screens/screen_ops.h"
#include "support/screens_script.h"

namespace {

// Appends a call that carries only its op and whether the wait window was open, and returns the
// stored entry so the caller can fill in the arguments and the answer. The reference is good only
// until the next push_back, because the vector may move its elements when it grows.
ScreenCall& record(ScreenOp op) {
    ScreensScript& s = screens_script();
    ScreenCall c{};
    c.op = op;
    c.wait_was_open = s.wait_is_open;
    s.calls.push_back(c);
    return s.calls.back();
}

// Pops the oldest queued answer into out. On an empty queue, out keeps the default the caller set,
// and that is how a question with no queued answer gets its cancel.
template <typename T>
bool take(std::deque<T>& queue, T& out) {
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

// Both file dialogs come through here: the entry path is recorded, then the queue answers, with
// cancel as the default. A cancel empties the path whatever path was queued with it. For example,
// a queued {SCREEN_CANCEL, "X.BIN"} hands back an empty path.
int16_t file_dialog(ScreenOp op, std::deque<FileAnswer>& queue, std::string& path) {
    ScreenCall& c = record(op);
    c.text = path;
    FileAnswer a{SCREEN_CANCEL, ""};
    take(queue, a);
    path = a.result == SCREEN_CANCEL ? std::string() : a.path;
    c.answer = a.result;
    return a.result;
}

}  // namespace

int16_t message_box(int16_t kind, const char* text, int16_t mode) {
    ScreenCall& c = record(ScreenOp::MESSAGE_BOX);
    c.kind = kind;
    c.text = text ? text : "";
    c.mode = mode;
    // The message is recorded before the alarm, so the call list still holds the text that set it
    // off in automatic mode.
    if (mode == MODE_AUTOMATIC) alarm(text);
    return 0;
}

void wait_open() {
    record(ScreenOp::WAIT_OPEN);
    // The flag is set after recording, so the WAIT_OPEN call itself shows the window as closed,
    // and only the calls after it see wait_was_open.
    screens_script().wait_is_open = true;
}

// Long work's pump: nothing to turn here, and not a screen the tests follow.
void wait_pump() {}

void wait_close() {
    record(ScreenOp::WAIT_CLOSE);
    screens_script().wait_is_open = false;
}

int16_t area_menu(int16_t n, const AreaRecord*, int16_t mode) {
    ScreenCall& c = record(ScreenOp::AREA_MENU);
    c.count = n;
    c.mode = mode;
    // With no queued answer, the answer is one past the last index: n = 2 answers 3.
    int16_t answer = int16_t(n + 1);
    take(screens_script().area_answers, answer);
    c.answer = answer;
    return answer;
}

int16_t open_file_dialog(std::string& path) {
    return file_dialog(ScreenOp::OPEN_FILE_DIALOG, screens_script().open_answers, path);
}

// A refused answer shows the check's message and takes the next queued answer,
// as the real dialog stays open for another name.
int16_t save_file_dialog(std::string& path, SavePathCheck check) {
    // Each round starts again from the caller's path, not from a refused answer. Each round is
    // recorded as its own SAVE_FILE_DIALOG call.
    const std::string start = path;
    for (;;) {
        std::string answer = start;
        int16_t result = file_dialog(ScreenOp::SAVE_FILE_DIALOG, screens_script().save_answers, answer);
        // The check runs only on an accepted answer, so a cancel returns at once with an empty
        // path. Once the queue runs dry, the next round defaults to cancel, so the loop always
        // ends.
        const char* refusal = result == SCREEN_ACCEPT && check ? check(answer) : nullptr;
        if (!refusal) {
            path = answer;
            return result;
        }
        message_box(MSG_ERROR, refusal, MODE_INTERACTIVE);
    }
}

int16_t image_info_dialog(FlashFileHeader* header, int16_t count, const char* file_name) {
    ScreensScript& s = screens_script();
    ScreenCall& c = record(ScreenOp::IMAGE_INFO_DIALOG);
    // The header is recorded before the timestamp and title are overwritten below, so the tests
    // see what the caller sent.
    c.header = *header;
    c.count = count;
    c.text = file_name ? file_name : "";
    InfoAnswer a{SCREEN_CANCEL, ""};
    take(s.info_answers, a);
    // The timestamp is stamped whatever the answer, even on a cancel. It is cut to the field's
    // size with no byte kept for a terminator, while the title below always keeps its last byte
    // zero.
    std::memset(header->timestamp, 0, sizeof header->timestamp);
    std::memcpy(header->timestamp, s.info_timestamp.data(),
                std::min(s.info_timestamp.size(), sizeof header->timestamp));
    std::memset(header->title, 0, sizeof header->title);
    std::memcpy(header->title, a.title.data(), std::min(a.title.size(), sizeof header->title - 1));
    c.answer = a.result;
    return a.result;
}

int16_t verify_image_dialog(const FlashFileHeader* header) {
    ScreenCall& c = record(ScreenOp::VERIFY_IMAGE_DIALOG);
    c.header = *header;
    // Cancel is the answer when no verify answer is queued.
    int16_t answer = SCREEN_CANCEL;
    take(screens_script().verify_answers, answer);
    c.answer = answer;
    return answer;
}
