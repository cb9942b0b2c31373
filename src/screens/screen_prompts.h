#pragma once
// The operations' prompts answered by a person on the program's screens: each
// question is the dialog of screen_ops.h that asks it. The success signal and
// the alarm are the machine's, handed in by the program, and so is the drive
// table the file dialogs show. The prompts keep the wait window they open.
#include "datafile/drive_table.h"
#include "operations/operation_prompts.h"
#include "screens/screens_state.h"

class ScreenPrompts final : public OperationPrompts {
public:
    ScreenPrompts(const MachineSignals& signals, DriveTable& drives)
        : signals_(signals), drives_(drives) {}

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
    DriveTable& drives_;
    WaitWindow wait_;   // the open "** Please Wait **" window, if any
};
