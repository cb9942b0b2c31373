#pragma once
// The prompts of the unattended update: nobody is there, nothing is drawn. A
// message can only mean that the update failed, so it sounds the endless alarm
// with the message as its reason; every question is answered with a cancel.
#include "operations/operation_prompts.h"

class AutomaticPrompts final : public OperationPrompts {
public:
    explicit AutomaticPrompts(const MachineSignals& signals) : signals_(signals) {}

    [[noreturn]] void message(int16_t kind, const char* text) override;
    void wait_open() override {}
    void wait_pump(uint64_t, uint64_t) override {}
    void wait_close() override {}
    int16_t choose_area(int16_t, const AreaRecord*, int16_t) override { return -1; }
    bool open_file(std::string* path) override;
    bool save_file(std::string* path, SavePathCheck) override;
    bool image_info(FlashFileHeader*, int16_t, const char*) override { return false; }
    bool verify_image(const FlashFileHeader&) override { return false; }
    void success_signal() override;
    [[noreturn]] void alarm(const char* reason) override;

private:
    MachineSignals signals_;
};
