// The scripted prompts: each call is recorded with its arguments, and the answer
// comes from the test's queue (cancel when empty).
#include "support/scripted_prompts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// This file's own record. Every ScriptedPrompts object writes to this same one, so a test reads
// all the calls through screens_script(), whichever object made them.
ScreensScript g_script;

// The returned reference is valid only until the next call is appended.
ScreenCall& record(ScreenOp op) {
    ScreenCall c{};
    c.op = op;
    c.wait_was_open = g_script.wait_is_open;
    g_script.calls.push_back(c);
    return g_script.calls.back();
}

template <typename T>
bool take(std::deque<T>& queue, T& out) {
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

// Returns true only for SCREEN_ACCEPT. The path is emptied only on SCREEN_CANCEL, so a queued
// result that is neither returns false yet still hands back its path.
bool file_question(ScreenOp op, std::deque<FileAnswer>& queue, std::string* path) {
    ScreenCall& c = record(op);
    c.text = *path;
    FileAnswer a{SCREEN_CANCEL, ""};
    take(queue, a);
    *path = a.result == SCREEN_CANCEL ? std::string() : a.path;
    c.answer = a.result;
    return a.result == SCREEN_ACCEPT;
}

}  // namespace

ScreensScript& screens_script() { return g_script; }
void screens_script_reset() { g_script = ScreensScript{}; }

std::vector<ScreenCall> screen_calls(ScreenOp op) {
    std::vector<ScreenCall> out;
    for (const auto& c : g_script.calls)
        if (c.op == op) out.push_back(c);
    return out;
}

std::vector<std::string> screen_messages() {
    std::vector<std::string> out;
    for (const auto& c : g_script.calls)
        if (c.op == ScreenOp::MESSAGE_BOX) out.push_back(c.text);
    return out;
}

int screen_call_count(ScreenOp op) {
    // Counts the same entries that screen_calls(op) would return.
    return int(std::count_if(g_script.calls.begin(), g_script.calls.end(),
                             [op](const ScreenCall& c) { return c.op == op; }));
}

void ScriptedPrompts::message(int16_t kind, const char* text) {
    ScreenCall& c = record(ScreenOp::MESSAGE_BOX);
    c.kind = kind;
    c.text = text ? text : "";
    // mode_ is fixed at construction. In automatic mode the call is recorded and then alarm throws
    // or aborts, so this method returns normally only in other modes.
    if (mode_ == MODE_AUTOMATIC) alarm(text);
}

void ScriptedPrompts::wait_open() {
    record(ScreenOp::WAIT_OPEN);
    g_script.wait_is_open = true;
}

// Progress is kept apart from the calls: the tests follow the questions.
void ScriptedPrompts::wait_pump(uint64_t done, uint64_t total) {
    // Reports are kept in arrival order and no ScreenCall is recorded, so screen_call_count and
    // screen_calls never see progress.
    g_script.progress.emplace_back(done, total);
}

void ScriptedPrompts::wait_close() {
    record(ScreenOp::WAIT_CLOSE);
    g_script.wait_is_open = false;
}

int16_t ScriptedPrompts::choose_area(int16_t n, const AreaRecord*, int16_t purpose) {
    ScreenCall& c = record(ScreenOp::AREA_MENU);
    c.count = n;
    c.mode = purpose;
    // With no queued answer, the answer is n + 1. For example, n = 4 answers 5.
    int16_t answer = int16_t(n + 1);
    take(g_script.area_answers, answer);
    c.answer = answer;
    return answer;
}

bool ScriptedPrompts::open_file(std::string* path) {
    return file_question(ScreenOp::OPEN_FILE_DIALOG, g_script.open_answers, path);
}

// A refused answer is told and the next queued answer taken, as the real
// dialog stays open for another name.
bool ScriptedPrompts::save_file(std::string* path, SavePathCheck check) {
    // Each round starts again from the caller's path. A cancel returns false with an empty path,
    // and an empty queue ends the loop with a cancel.
    const std::string start = *path;
    for (;;) {
        std::string answer = start;
        bool chosen = file_question(ScreenOp::SAVE_FILE_DIALOG, g_script.save_answers, &answer);
        const char* refusal = chosen && check ? check(answer) : nullptr;
        if (!refusal) {
            *path = answer;
            return chosen;
        }
        // message uses this object's mode_, so in automatic mode a refused name sets off the alarm
        // and the loop goes no further.
        message(BOX_ERROR, refusal);
    }
}

bool ScriptedPrompts::image_info(FlashFileHeader* header, int16_t count, const char* file_name) {
    ScreenCall& c = record(ScreenOp::IMAGE_INFO_DIALOG);
    c.header = *header;
    c.count = count;
    c.text = file_name ? file_name : "";
    InfoAnswer a{SCREEN_CANCEL, ""};
    take(g_script.info_answers, a);
    // The stamp is written even on a cancel and may fill the whole field. The title keeps its last
    // byte zero.
    std::memset(header->timestamp, 0, sizeof header->timestamp);
    std::memcpy(header->timestamp, g_script.info_timestamp.data(),
                std::min(g_script.info_timestamp.size(), sizeof header->timestamp));
    std::memset(header->title, 0, sizeof header->title);
    std::memcpy(header->title, a.title.data(), std::min(a.title.size(), sizeof header->title - 1));
    c.answer = a.result;
    // Any queued result other than SCREEN_ACCEPT, cancel included, counts as not going on.
    return a.result == SCREEN_ACCEPT;
}

bool ScriptedPrompts::verify_image(const FlashFileHeader& header) {
    ScreenCall& c = record(ScreenOp::VERIFY_IMAGE_DIALOG);
    c.header = header;
    int16_t answer = SCREEN_CANCEL;
    take(g_script.verify_answers, answer);
    c.answer = answer;
    return answer == SCREEN_ACCEPT;
}

void ScriptedPrompts::success_signal() {
    // Passes the signal on only when a success callback was handed in.
    if (signals_.success_signal) signals_.success_signal();
}

void ScriptedPrompts::alarm(const char* reason) {
    if (signals_.alarm) signals_.alarm(reason);
    // The abort keeps the [[noreturn]] promise when no alarm callback is set or when the callback
    // returns.
    std::abort();   // an alarm never returns; the tests' alarm throws
}
