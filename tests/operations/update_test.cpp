// The interactive update: load, confirm, BIOS check, reservation, one erase,
// programming once or per file, and the end (message, or message and reset).
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <algorithm>
#include <filesystem>

#include "bios/machine_events.h"
#include "operations/prepare_programming.h"
#include "operations/update.h"
#include "operations_fixture.h"
#include "support/allocation_failure.h"
#include "support/message_texts.h"
#include "toolkit/terminal/tty/ending_signals.h"

namespace {


// One row of the update table: the area's size and flags, the path given to the open dialog, a
// hook that changes the run, and what must follow (routine functions, program offsets, the single
// message box, its kind and the number of resets).
struct UpdateCase {
    const char* what;
    uint32_t area_size;
    bool whole_image;
    bool reboot;
    const char* chosen;
    // Runs after chain_files has built the files and before write_files writes them, so changes to
    // files reach the disk, and changes to the fake flash or context hold for this run.
    void (*setup)(FakeFlash& fake, OperationContext& state, std::vector<TestFile>& files);
    std::vector<int> functions;          // routine functions called, in order
    std::vector<uint32_t> programmed;    // data_offset of the image at each program call
    const char* message;                 // the one message
    // BOX_MESSAGE in the success rows and BOX_ERROR in every refusal; it is compared with the kind
    // of the only message box.
    int16_t kind;
    // Expected count from resets(); it is 1 only in the rows for a re-boot area that finished.
    int resets;
};

// Setup for rows that keep the chain exactly as chain_files built it from the area-sized image.
void nothing(FakeFlash&, OperationContext&, std::vector<TestFile>&) {}

// Makes file k the last of the chain and drops the files after it.
void end_chain_at(std::vector<TestFile>& files, size_t k) {
    // Dropping the files after k and clearing next makes file k end the chain, so for k = 0 a 128
    // KB whole-image area is left with only the first 64 KB of data.
    files.resize(k + 1);
    files[k].last = true;
    files[k].next.clear();
}

// An empty functions list means a refusal before the erase (function 0). Otherwise one program
// call (function 1) follows for each 64 KB file, or a single call for a whole image, and function
// 2 is listed only for a pre-reset request on a re-boot area. For example, three files for 196608
// bytes give program offsets 0, 65536 and 131072.
const UpdateCase UPDATE_CASES[] = {
    {"file by file, three files", 196608, false, false, "C:\\IMG.BIO", nothing, {0, 1, 1, 1},
     {0, 65536, 131072}, text::UPDATE_DONE, BOX_MESSAGE, 0},
    {"whole image of two files: one load, one program call", 131072, true, false, "C:\\IMG.BIO",
     nothing, {0, 1}, {0}, text::UPDATE_DONE, BOX_MESSAGE, 0},
    {"second file of a chain chosen", 196608, false, false, "C:\\IMG.BI1", nothing, {}, {},
     text::NOT_FIRST_FILE, BOX_ERROR, 0},
    {"third file missing: found before the erase", 196608, false, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { f[2].skip = true; }, {}, {},
     text::CHAIN_FILE_MISSING, BOX_ERROR, 0},
    // An image that does not cover its area exactly is refused before the erase.
    {"whole image of 128 KB from one 64 KB file marked last", 131072, true, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { end_chain_at(f, 0); }, {}, {},
     text::INVALID_LENGTH, BOX_ERROR, 0},
    {"whole image whose second file has the first one's offset", 131072, true, false,
     "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { f[1].offset = 0; }, {}, {},
     text::INVALID_LENGTH, BOX_ERROR, 0},
    {"file by file, 192 KB from a two-file chain", 196608, false, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { end_chain_at(f, 1); }, {}, {},
     text::CHAIN_FILE_INVALID, BOX_ERROR, 0},
    {"file by file, 16 bytes between two files", 196608, false, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { f[1].offset += 16; }, {}, {},
     text::CHAIN_FILE_INVALID, BOX_ERROR, 0},
    {"file by file, files out of order", 196608, false, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { std::swap(f[1].offset, f[2].offset); },
     {}, {}, text::CHAIN_FILE_INVALID, BOX_ERROR, 0},
    {"file by file, one 64 KB file for a 96 KB area", 98304, false, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { end_chain_at(f, 0); }, {}, {},
     text::INVALID_LENGTH, BOX_ERROR, 0},
    // What the reload of a following file would refuse after the erase is refused before it.
    {"file by file, third file 32 bytes short", 196608, false, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { f[2].data.resize(65536 - 32); },
     {}, {}, text::INVALID_LENGTH, BOX_ERROR, 0},
    {"a header whose file holds no data", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { f[0].data.clear(); }, {}, {},
     text::INVALID_LENGTH, BOX_ERROR, 0},
    {"whole image whose second file was cut short", 131072, true, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { f[1].data.resize(40000); }, {}, {},
     text::INVALID_LENGTH, BOX_ERROR, 0},
    {"file by file, second file of another type", 196608, false, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>& f) { f[1].type = 4; }, {}, {},
     text::INVALID_TYPE, BOX_ERROR, 0},
    {"check status 1", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.check_ah = 1; }, {}, {}, text::CHECK_NOT_FOR_SYSTEM,
     BOX_ERROR, 0},
    {"check status 1 with the force flag", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext& s, std::vector<TestFile>&) {
         // Status 1 alone would refuse; with force also set, the row expects an erase, one program
         // call and UPDATE_DONE.
         k.check_ah = 1;
         s.force = true;
     },
     {0, 1}, {0}, text::UPDATE_DONE, BOX_MESSAGE, 0},
    {"carry with AH 0 is status 1", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.check_carry = true; }, {}, {},
     text::CHECK_NOT_FOR_SYSTEM, BOX_ERROR, 0},
    {"check status 2", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext& s, std::vector<TestFile>&) {
         // Even with force set, status 2 is refused, and neither the erase nor any program call is
         // made.
         k.check_ah = 2;
         s.force = true;   // forces status 1 only
     },
     {}, {}, text::CHECK_WRONG_VERSION, BOX_ERROR, 0},
    {"check status 3", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.check_ah = 3; }, {}, {}, text::CHECK_SIZE_OR_ADDRESS,
     BOX_ERROR, 0},
    {"check status 4", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.check_ah = 4; }, {}, {}, text::INVALID_TYPE,
     BOX_ERROR, 0},
    {"check status 5", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.check_ah = 5; }, {}, {}, text::CHECK_VIDEO_CONFLICT,
     BOX_ERROR, 0},
    {"check status 6 goes on", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.check_ah = 6; }, {0, 1}, {0},
     text::UPDATE_DONE, BOX_MESSAGE, 0},
    {"check status 7 is not reported", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.check_ah = 7; }, {0, 1}, {0},
     text::UPDATE_DONE, BOX_MESSAGE, 0},
    {"erase fails", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.erase_result = 1; }, {0}, {},
     text::ERASE_FAILED, BOX_ERROR, 0},
    {"program answers 4: verify failed", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.program_result = 4; }, {0, 1},
     {0}, text::PROGRAM_VERIFY_FAILED, BOX_ERROR, 0},
    {"program of the second file fails", 196608, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) {
         // Result 3 is given by program call index 1, so offsets 0 and 65536 are programmed before
         // PROGRAM_FAILED, and the area then matches neither image.
         k.program_result = 3;
         k.program_fails_at = 1;
     },
     {0, 1, 1}, {0, 65536}, text::PROGRAM_FAILED, BOX_ERROR, 0},
    {"no memory for the routine buffer", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) {
         // Making allocations of exactly the routine's 300 bytes fail must end the run with
         // NO_MEMORY before any routine call.
         k.routine_size = 300;
         fail_allocations_of_size({300});
     },
     {}, {}, text::NO_MEMORY, BOX_ERROR, 0},
    {"no memory for the scratch buffer", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash&, OperationContext&, std::vector<TestFile>&) { fail_allocations_of_size({1024}); },
     {}, {}, text::NO_MEMORY, BOX_ERROR, 0},
    {"re-boot area without a pre-reset request", 65536, false, true, "C:\\IMG.BIO", nothing,
     {0, 1}, {0}, text::UPDATE_DONE_REBOOT, BOX_MESSAGE, 1},
    {"re-boot area with a pre-reset request", 65536, false, true, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.pre_reset = true; }, {0, 1, 2},
     {0}, text::UPDATE_DONE_REBOOT, BOX_MESSAGE, 1},
    {"pre-reset request on an area without re-boot: no call", 65536, false, false, "C:\\IMG.BIO",
     [](FakeFlash& k, OperationContext&, std::vector<TestFile>&) { k.pre_reset = true; }, {0, 1}, {0},
     text::UPDATE_DONE, BOX_MESSAGE, 0},
};

// Gives the update tests their own name on the shared operations fixture.
class UpdateTest : public OperationsTest {};

// Each row rebuilds the C: directory, the screen script, the context, the allocation and signal
// state and the fake flash, so no row inherits another's state.
TEST_F(UpdateTest, Cases) {
    for (const auto& c : UPDATE_CASES) {
        SCOPED_TRACE(c.what);
        // The directory is emptied so that a file left by an earlier row cannot stand in for one
        // that a row's setup chose not to write.
        std::filesystem::remove_all(c_dir);
        std::filesystem::create_directories(c_dir);
        screens_script_reset();
        ctx = test_context(drives);
        allocations_succeed();
        clear_signals();
        fake_flash_install();
        FakeArea area;
        area.whole_image = c.whole_image;
        area.reboot = c.reboot;
        // The old contents use seed 9 and the image uses seed 10, so flash equal to the image
        // shows a write, and pattern 9 afterwards shows that nothing was written.
        area.flash = pattern_bytes(c.area_size, 9);   // the area before the update
        set_areas({area});
        const std::vector<uint8_t> image = pattern_bytes(c.area_size, 10);
        // The table's offsets assume 64 KB per file, so a 196608-byte image gives three chained
        // files.
        std::vector<TestFile> files = chain_files("IMG.BIO", 1, image);
        c.setup(fake_flash(), ctx, files);
        write_files(c_dir, files);
        // The script picks the first area, accepts the row's path and accepts VERIFY IMAGE, so
        // only the row's setup decides how the run ends.
        screens_script().area_answers = {0};
        screens_script().open_answers = {{SCREEN_ACCEPT, c.chosen}};
        screens_script().verify_answers = {SCREEN_ACCEPT};

        update_area(ctx);

        // The BIOS area's open dialog offers only .bio files.
        EXPECT_EQ(screen_calls(ScreenOp::OPEN_FILE_DIALOG).at(0).text, "*.bio");
        EXPECT_EQ(fake_routine_functions(), c.functions);
        std::vector<uint32_t> programmed;
        // Every routine call must use mode 0 and the BIOS routine; only program calls (function 1)
        // add their data offset to the list compared below.
        for (const auto& r : fake_flash().routine_calls) {
            EXPECT_EQ(r.mode, 0);
            EXPECT_EQ(r.routine, "BIOS-ROUTINE");
            if (r.function == 1) programmed.push_back(r.data_offset);
        }
        EXPECT_EQ(programmed, c.programmed);
        auto boxes = screen_calls(ScreenOp::MESSAGE_BOX);
        // Success or refusal, exactly one message box is shown in every row.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].kind, c.kind);
        // The box must not appear while the wait window is open, and no wait window may be left
        // open at the end.
        EXPECT_FALSE(boxes[0].wait_was_open);
        EXPECT_FALSE(screens_script().wait_is_open);
        EXPECT_EQ(resets(), c.resets);
        // The reset must be the last event; the event before it is the prepare-reset call exactly
        // when the row lists function 2.
        if (c.resets) {
            // The prepare-reset call, when made, comes right before the reset.
            const auto& e = events();
            ASSERT_GE(e.size(), 2u);
            EXPECT_EQ(e.back(), "reset");
            const bool prepare = std::count(c.functions.begin(), c.functions.end(), 2) > 0;
            EXPECT_EQ(e[e.size() - 2] == "routine function=2 result=0", prepare);
        }

        // Only the two success texts count as done; then the area must hold the new image, and in
        // every other row it must not.
        const bool done = c.message == text::UPDATE_DONE || c.message == text::UPDATE_DONE_REBOOT;
        EXPECT_EQ(fake_flash().areas[0].flash == image, done);
        // With no routine call at all, the area must still hold its pattern-9 bytes.
        if (c.functions.empty()) {
            EXPECT_EQ(fake_flash().areas[0].flash, pattern_bytes(c.area_size, 9))
                << "untouched before the erase";
        }
    }
}

// A BIOS check that asked for the pre-reset call keeps asking for the rest of the
// run: a later update of a re-boot area makes the call (function 2) before its
// reset even when its own check did not ask.
TEST_F(UpdateTest, PreResetRequestHoldsForTheRestOfTheRun) {
    // Two areas of the same size and contents, where only area 1 asks for a re-boot.
    FakeArea plain;
    plain.flash = pattern_bytes(65536, 11);
    FakeArea reboot = plain;
    reboot.reboot = true;
    set_areas({plain, reboot});
    // All three steps load this one file.
    write_files(c_dir, chain_files("IMG.BIO", 1, pattern_bytes(65536, 12)));
    struct Step {
        const char* what;
        int16_t area;
        bool pre_reset;
        std::vector<int> functions;
    };
    // The steps run in order on one context without a reset between them, so the request made in
    // the second step must still hold in the third.
    const Step steps[] = {
        {"re-boot area, nothing asked yet", 1, false, {0, 1}},
        {"plain area asks: no reset, no call", 0, true, {0, 1}},
        {"re-boot area after the request", 1, false, {0, 1, 2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Only the routine calls are cleared between steps. pre_reset is set for each step, so in
        // the third step the BIOS check does not ask again.
        fake_flash().routine_calls.clear();
        fake_flash().pre_reset = step.pre_reset;
        screens_script().area_answers = {step.area};
        screens_script().open_answers = {{SCREEN_ACCEPT, "C:\\IMG.BIO"}};
        screens_script().verify_answers = {SCREEN_ACCEPT};
        update_area(ctx);
        EXPECT_EQ(fake_routine_functions(), step.functions);
    }
}

// The BIOS asks for K KB: K + 65 KB is tried first, then 1 KB less each time,
// down to K KB; the first block that can be had is handed to every routine call.
TEST_F(UpdateTest, ReservationLadder) {
    // One reservation case: the K the BIOS asks for, the largest block that can be had, and the
    // outcome.
    struct Case {
        const char* what;
        uint16_t k;
        size_t largest_kb;       // the largest block that can be allocated
        uint32_t reserved_kb;    // 0: none reserved
        const char* message;
    };
    // Traced: K = 64 with a 100 KB limit tries 129, 128, ... down to 100 KB and reserves 100. With
    // a 63 KB limit, all 66 sizes from 129 to 64 fail and the run ends with RESERVE_FAILED. K = 0
    // asks for nothing.
    const Case cases[] = {
        {"K = 64, memory plenty", 64, 100000, 129, text::UPDATE_DONE},
        {"K = 64, largest block 100 KB", 64, 100, 100, text::UPDATE_DONE},
        {"K = 64, largest block exactly 64 KB", 64, 64, 64, text::UPDATE_DONE},
        {"K = 64, not even 64 KB", 64, 63, 0, text::RESERVE_FAILED},
        {"K = 1", 1, 100000, 66, text::UPDATE_DONE},
        {"K = 0: nothing reserved", 0, 100000, 0, text::UPDATE_DONE},
    };
    // A 4 KB area and image keep the update's own allocations well below the ladder's sizes.
    FakeArea area;
    area.flash = pattern_bytes(4096, 13);
    set_areas({area});
    write_files(c_dir, chain_files("IMG.BIO", 1, pattern_bytes(4096, 14)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screens_script_reset();
        allocations_succeed();
        clear_signals();
        fake_flash().routine_calls.clear();
        fake_flash().reserve_kb = c.k;
        // Caps the allocation size that can succeed, which decides where the ladder stops.
        limit_largest_block(c.largest_kb * 1024);
        record_allocation_sizes();
        screens_script().area_answers = {0};
        screens_script().open_answers = {{SCREEN_ACCEPT, "C:\\IMG.BIO"}};
        screens_script().verify_answers = {SCREEN_ACCEPT};

        update_area(ctx);

        EXPECT_EQ(screen_messages(), std::vector<std::string>{c.message});
        // Every size from K + 65 KB down to the one reserved (or to K) was asked for.
        std::vector<size_t> tried;
        // Keeps only whole-KB requests of at least K KB (at least 1 KB when K is 0) and above 1
        // KB. This drops the update's other allocations, such as the 1 KB scratch buffer.
        for (size_t r : recorded_allocation_sizes())
            if (r >= 1024 * size_t(c.k ? c.k : 1) && r % 1024 == 0 && r > 1024) tried.push_back(r);
        std::vector<size_t> expected;
        if (c.k > 0) {
            // Expected sizes run from K + 65 KB down to the reserved size, or down to K KB when
            // every try failed; for example, 129 down to 100 for the 100 KB limit.
            uint32_t lowest = c.reserved_kb ? c.reserved_kb : c.k;
            for (uint32_t kb = c.k + 65; kb >= lowest; --kb) expected.push_back(size_t(kb) * 1024);
        }
        EXPECT_EQ(tried, expected);
        // A "reserve kb=N" event is expected only when a block was reserved, and it must be the
        // only reserve event.
        const std::vector<std::string> reserve_events =
            c.reserved_kb ? std::vector<std::string>{"reserve kb=" + std::to_string(c.reserved_kb)}
                          : std::vector<std::string>{};
        std::vector<std::string> logged;
        for (const auto& e : events())
            if (e.rfind("reserve", 0) == 0) logged.push_back(e);
        EXPECT_EQ(logged, reserve_events);
        // A failed reservation must end the run before the erase, so no routine call is made.
        if (c.message == text::RESERVE_FAILED) {
            EXPECT_TRUE(fake_flash().routine_calls.empty()) << "no erase after a failed reservation";
        }
        // Every routine call must be handed the reserved block and its size in bytes, or no block
        // and size 0. reserved_zero must hold in every call.
        for (const auto& r : fake_flash().routine_calls) {
            EXPECT_EQ(r.reserved_given, c.reserved_kb != 0);
            EXPECT_EQ(r.reserved_size, size_t(c.reserved_kb) * 1024);
            EXPECT_TRUE(r.reserved_zero);
        }
    }
}

// Leaving before the BIOS is asked anything: no message, nothing allocated by
// the update itself, the image (when loaded) released.
TEST_F(UpdateTest, CancelsAllocateNothing) {
    // One way of leaving early: the answers to the area menu, the file dialog and VERIFY IMAGE.
    struct Case {
        const char* what;
        int16_t area_answer;
        int16_t file_answer;
        int16_t verify_answer;
        // VERIFY IMAGE is shown only when both the area and the file were accepted, as in the last
        // case.
        int verify_dialogs;
    };
    // With one area, answer 2 picks Return to Main Menu.
    const Case cases[] = {
        {"Return to Main Menu", 2, SCREEN_ACCEPT, SCREEN_ACCEPT, 0},
        {"file dialog cancelled", 0, SCREEN_CANCEL, SCREEN_ACCEPT, 0},
        {"VERIFY IMAGE cancelled", 0, SCREEN_ACCEPT, SCREEN_CANCEL, 1},
    };
    // A type 3 area with its .usr image, so the dialog filter and the image title are those of a
    // non-BIOS area.
    FakeArea area;
    area.type = 3;
    area.flash = pattern_bytes(65536, 15);
    set_areas({area});
    write_files(c_dir, chain_files("IMG.USR", 3, pattern_bytes(65536, 16)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screens_script_reset();
        allocations_succeed();
        // Recording starts after the area is set up, so any recorded size would be an allocation
        // made by the update itself.
        record_allocation_sizes();
        screens_script().area_answers = {c.area_answer};
        screens_script().open_answers = {{c.file_answer, "C:\\IMG.USR"}};
        screens_script().verify_answers = {c.verify_answer};
        update_area(ctx);
        EXPECT_TRUE(screen_messages().empty());
        EXPECT_EQ(screen_call_count(ScreenOp::VERIFY_IMAGE_DIALOG), c.verify_dialogs);
        EXPECT_TRUE(recorded_allocation_sizes().empty());
        // The BIOS check must never run when the run ends this early.
        EXPECT_EQ(fake_flash().checks, 0);
        EXPECT_FALSE(screens_script().wait_is_open);
    }
    // Dialogs are gathered over all cases; the first must filter .usr files, and only the last
    // case shows VERIFY IMAGE, titled from the image header.
    auto dialogs = screen_calls(ScreenOp::OPEN_FILE_DIALOG);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs[0].text, "*.usr");
    auto shown = screen_calls(ScreenOp::VERIFY_IMAGE_DIALOG);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::string(shown[0].header.title), "Test image");
}

// A signal that would end the run, raised when the machine logs the image check
// and again when it logs the erase: the first takes its course at once (nothing
// has been written yet), the second waits until the update is over.
volatile sig_atomic_t g_signals_seen = 0;
// The signal that the hook raises; it is set before each run.
int g_raised_signal = 0;
// Each raised signal: the log line it was raised on, and whether the handler had already run when
// raise returned.
std::vector<std::pair<std::string, bool>> g_arrivals;   // event, signal seen at once

// Counts deliveries of the raised signal; the volatile sig_atomic_t counter is written as a plain
// assignment.
void count_signal(int) { g_signals_seen = g_signals_seen + 1; }

// Acts only on the check line and on lines that start with the erase call (routine function=0). It
// raises the signal, then records whether the counter moved before raise returned.
void raise_on_check_and_erase(void*, const std::string& line) {
    if (line != "check" && line.rfind("routine function=0", 0) != 0) return;
    const int before = g_signals_seen;
    raise(g_raised_signal);
    g_arrivals.emplace_back(line, g_signals_seen != before);
}
// Answers the diskette query with an empty string.
std::string no_diskette(void*) { return {}; }

TEST_F(UpdateTest, EndingSignalsWaitFromTheEraseOn) {
    FakeArea area;
    area.flash = pattern_bytes(65536, 17);
    set_areas({area});
    const std::vector<uint8_t> image = pattern_bytes(65536, 18);
    write_files(c_dir, chain_files("IMG.BIO", 1, image));
    // The fixture's hooks are saved so that they can be restored after each signal's run.
    const MachineHooks* fixture_hooks = machine_hooks();
    // Only the log hook and the diskette query are set; the other slots are null.
    const MachineHooks raising{nullptr, raise_on_check_and_erase, nullptr, nullptr, no_diskette, nullptr};
    // The signal is handled at once at the check, and held at the erase.
    const std::vector<std::pair<std::string, bool>> expected = {{"check", true},
                                                                {"routine function=0 result=0", false}};
    // The same run is repeated for every signal in ENDING_SIGNALS.
    for (int sig : ENDING_SIGNALS) {
        SCOPED_TRACE(strsignal(sig));
        screens_script_reset();
        fake_flash().routine_calls.clear();
        screens_script().area_answers = {0};
        screens_script().open_answers = {{SCREEN_ACCEPT, "C:\\IMG.BIO"}};
        screens_script().verify_answers = {SCREEN_ACCEPT};
        // A counting handler replaces the current one, and the previous action is kept and
        // restored after the run.
        struct sigaction counting{}, before{};
        counting.sa_handler = count_signal;
        sigemptyset(&counting.sa_mask);
        sigaction(sig, &counting, &before);
        g_raised_signal = sig;
        g_signals_seen = 0;
        g_arrivals.clear();
        machine_set_hooks(&raising);

        update_area(ctx);

        machine_set_hooks(fixture_hooks);
        sigaction(sig, &before, nullptr);
        EXPECT_EQ(g_arrivals, expected);
        // The second signal, held at the erase, must be delivered once the update is over, for a
        // total of 2.
        EXPECT_EQ(g_signals_seen, 2) << "the signal held at the erase never came";
        // Neither signal stops the update: it finishes with UPDATE_DONE and the new image in the
        // area.
        EXPECT_EQ(screen_messages(), std::vector<std::string>{text::UPDATE_DONE});
        EXPECT_EQ(fake_flash().areas[0].flash, image);
    }
}

}  // namespace
