#pragma once
// What an operation asks of a person or a script, in one seam the operations
// declare: tell a message, keep a wait window up around long work (with the
// progress of that work), choose an area, choose a file to read or to write,
// fill in and confirm a FLASH Data Image, and the machine's success signal and
// alarm. The screens answer it for a person, the unattended update answers it
// with no screen at all, and the tests answer it from a script. Every question
// is one a script can answer: no window, key or colour appears here.
#include <cstdint>
#include <functional>
#include <string>

#include "bios/area_table.h"
#include "records/flash_file_header.h"

// Message kinds: a plain message, a warning, an error.
inline constexpr int16_t BOX_MESSAGE = 0;
inline constexpr int16_t BOX_WARNING = 1;
inline constexpr int16_t BOX_ERROR = 2;

// What the chosen area is for.
inline constexpr int16_t AREA_FOR_VERIFY = 0;
inline constexpr int16_t AREA_FOR_SAVE = 1;
inline constexpr int16_t AREA_FOR_UPDATE = 2;

// A check of the name chosen for a save: null when the name may be taken, else
// the message to tell; the question is then asked again for another name. It
// carries what it checks against (the size of the area to be saved); empty
// means every name may be taken.
using SavePathCheck = std::function<const char*(const std::string& path)>;

// The machine's own answers: two short beeps after an unattended update, and the
// endless alarm, which never returns.
struct MachineSignals {
    void (*success_signal)();
    void (*alarm)(const char* reason);
};

class OperationPrompts {
public:
    virtual ~OperationPrompts() = default;

    // Tells text (line feeds break lines, tabs every 8 columns) of kind and
    // returns once it has been taken note of.
    virtual void message(int16_t kind, const char* text) = 0;

    // Long work between open and close; pump is called between its blocks with
    // the bytes done so far and the bytes of the whole work (0 when unknown).
    // Closing when nothing is open does nothing.
    virtual void wait_open() = 0;
    virtual void wait_pump(uint64_t done, uint64_t total) = 0;
    virtual void wait_close() = 0;

    // One of table[0 .. n-1] for purpose: its index, or any value outside
    // 0 .. n-1 when the person went back instead.
    virtual int16_t choose_area(int16_t n, const AreaRecord* table, int16_t purpose) = 0;

    // A file to read: *path holds a name or pattern on entry ("*.bio"), the chosen
    // DOS path (drive letter first) on true, nothing on false (cancelled).
    virtual bool open_file(std::string* path) = 0;
    // A file to write, the same way; an answer check refuses is told and the
    // question asked again.
    virtual bool save_file(std::string* path, SavePathCheck check) = 0;

    // The information of a save: stamps header->timestamp with the current date
    // and time and takes the title (and the area size when it is changed); count
    // is the number of files, file_name the first one's name. The header is
    // filled in either way; true goes on, false cancels.
    virtual bool image_info(FlashFileHeader* header, int16_t count, const char* file_name) = 0;

    // The last question before an update erases anything, with the loaded
    // header's title, timestamp and BIOS reserved string: true goes on.
    virtual bool verify_image(const FlashFileHeader& header) = 0;

    virtual void success_signal() = 0;
    [[noreturn]] virtual void alarm(const char* reason) = 0;
};
