#pragma once
// The scripted stand-in for the program's screens. A test queues the answers the
// screens give (area index, chosen path, dialog answers) and afterwards reads the
// list of every screen call with its arguments. An answer that was not queued is
// the cancel of that screen (n + 1 for the area menu). message_box in mode 1
// records the call and then sounds the alarm, as the real one does.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "datafile/flash_file_header.h"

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

// One call as the stand-in received it. Fields that the operation does not carry
// stay zero or empty.
struct ScreenCall {
    ScreenOp op;
    int16_t kind;              // message_box
    std::string text;          // message_box: the message; file dialogs: the path on entry;
                               // image_info_dialog: the file name
    int16_t mode;              // message_box mode; area_menu verb selector
    int16_t count;             // area_menu: n; image_info_dialog: number of files
    bool wait_was_open;        // the wait window was open when the call came
    FlashFileHeader header;    // image dialogs: the header as it came in
    int16_t answer;            // what the stand-in answered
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
    std::string info_timestamp = "01/02/03-04:05";   // what the information dialog stamps

    std::vector<ScreenCall> calls;
    bool wait_is_open = false;
};

ScreensScript& screens_script();
void screens_script_reset();

// Convenience readers over screens_script().calls.
std::vector<ScreenCall> screen_calls(ScreenOp op);
std::vector<std::string> screen_messages();      // texts of every message_box call, in order
int screen_call_count(ScreenOp op);
