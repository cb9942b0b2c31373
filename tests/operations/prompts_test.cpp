// The prompts beside the screens: the unattended update's (every message is the
// alarm, every question a cancel), and the progress the long operations report
// through the wait window, up to the whole area.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "operations/automatic_prompts.h"
#include "operations/save.h"
#include "operations/update.h"
#include "operations/verify.h"
#include "operations_fixture.h"
#include "support/message_texts.h"

namespace {

// Counts calls of the success hook. The test sets it to zero just before success_signal, so
// exactly one call must reach the hook.
int g_beeps = 0;
void count_success() { ++g_beeps; }
void throw_alarm(const char* reason) { throw AlarmSounded{reason ? reason : ""}; }

// Each of the three box kinds must throw out of message() with the text as its reason; a message
// that returns fails the test.
TEST(AutomaticPrompts, MessagesSoundTheAlarmAndQuestionsCancel) {
    AutomaticPrompts prompts(MachineSignals{count_success, throw_alarm});
    for (int16_t kind : {BOX_MESSAGE, BOX_WARNING, BOX_ERROR}) {
        try {
            prompts.message(kind, "told");
            FAIL() << "a message returned";
        } catch (const AlarmSounded& a) {
            EXPECT_EQ(a.reason, "told");
        }
    }
    // A negative choice is the cancel. open_file and save_file must both return false and empty
    // the path, even though it held the "*.bio" pattern before each call.
    AreaRecord area{};
    EXPECT_LT(prompts.choose_area(1, &area, AREA_FOR_UPDATE), 0);
    std::string path = "*.bio";
    EXPECT_FALSE(prompts.open_file(&path));
    EXPECT_EQ(path, "");
    path = "*.bio";
    EXPECT_FALSE(prompts.save_file(&path, nullptr));
    EXPECT_EQ(path, "");
    // A zeroed header is enough: the automatic prompts refuse the information and the verify
    // question whatever it holds.
    FlashFileHeader header{};
    EXPECT_FALSE(prompts.image_info(&header, 1, "IMG.BIO"));
    EXPECT_FALSE(prompts.verify_image(header));
    g_beeps = 0;
    prompts.success_signal();
    EXPECT_EQ(g_beeps, 1);
}

using Progress = std::vector<std::pair<uint64_t, uint64_t>>;

class ProgressTest : public OperationsTest {};

// 160 KB: three files, the last one 32 KB.
constexpr uint32_t AREA = 163840;

// 160 KB saves as 65536 + 65536 + 32768 bytes, so progress is reported after each file: 65536,
// 131072, then 163840.
TEST_F(ProgressTest, SaveReportsEachFileWrittenUpToTheArea) {
    FakeArea area;
    area.flash = pattern_bytes(AREA, 1);
    set_areas({area});
    screens_script().area_answers = {0};
    screens_script().save_answers = {{SCREEN_ACCEPT, "C:\\IMG.BIO"}};
    screens_script().info_answers = {{SCREEN_ACCEPT, "t"}};
    save_area(ctx);
    // The streamed screen_messages()[0] is evaluated only when the assertion fails, that is when
    // the list is not empty.
    ASSERT_TRUE(screen_messages().empty()) << screen_messages()[0];
    EXPECT_EQ(screens_script().progress, (Progress{{65536, AREA}, {131072, AREA}, {AREA, AREA}}));
}

// The chain is written from the area's own bytes, so the comparison passes and the single message
// is the verify-passed text.
TEST_F(ProgressTest, VerifyReportsEachFileComparedUpToTheArea) {
    FakeArea area;
    area.flash = pattern_bytes(AREA, 4);
    set_areas({area});
    write_files(c_dir, chain_files("IMG.BIO", 1, area.flash));
    screens_script().area_answers = {0};
    screens_script().open_answers = {{SCREEN_ACCEPT, "C:\\IMG.BIO"}};
    verify_area(ctx);
    ASSERT_EQ(screen_messages().size(), 1u);
    EXPECT_EQ(screen_messages()[0], text::VERIFY_PASSED);
    EXPECT_EQ(screens_script().progress, (Progress{{65536, AREA}, {131072, AREA}, {AREA, AREA}}));
}

// Nothing before the first programming call, then what each call programmed,
// ending with the whole area.
TEST_F(ProgressTest, UpdateReportsWhatWasProgrammedUpToTheArea) {
    // Flash pattern 2 and file pattern 3 differ, so the flash ending as pattern 3 shows that
    // programming took place.
    FakeArea area;
    area.flash = pattern_bytes(AREA, 2);
    set_areas({area});
    write_files(c_dir, chain_files("IMG.BIO", 1, pattern_bytes(AREA, 3)));
    screens_script().area_answers = {0};
    screens_script().open_answers = {{SCREEN_ACCEPT, "C:\\IMG.BIO"}};
    screens_script().verify_answers = {SCREEN_ACCEPT};
    update_area(ctx);
    ASSERT_EQ(fake_flash().areas[0].flash, pattern_bytes(AREA, 3));
    // The leading {0, AREA} is reported before any byte is programmed; each later entry follows
    // one 64 KB programming call, the last one covering the final 32 KB.
    EXPECT_EQ(screens_script().progress, (Progress{{0, AREA}, {65536, AREA}, {131072, AREA}, {AREA, AREA}}));
}

}  // namespace
