// The open-file and save-file forms over a temporary drive C:, and what each end
// of a run does to them: directory and drive lines, typed patterns and paths, a
// file line, OK and Cancel. Runs are not played here; each case hands the step
// the result a run would leave.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "screens/file_dialog_form.h"
#include "screens/screen_messages.h"
#include "support/forms_fixture.h"
#include "support/temp_machine.h"
#include "support/test_drives.h"

namespace fs = std::filesystem;

namespace {

class FileDialog : public FormsTest {
protected:
    TempDir tmp;
    TempDir diskette;
    DriveTable drives;
    std::unique_ptr<FileDialogForm> form = std::make_unique<FileDialogForm>();
    int16_t handle = 0;
    // Each message shown, with the path entry's row and the first list row of
    // the screen at that time (empty before the form is shown).
    struct Shown {
        std::string text;
        std::string entry_row;
        std::string list_row;
    };
    std::vector<Shown> shown;

    void SetUp() override {
        FormsTest::SetUp();
        for (const char* f : {"fw/one.bio", "fw/two.bio", "fw/Sub/x.bio", "fw/notes.txt"}) {
            fs::create_directories(fs::path(tmp.path + "/" + f).parent_path());
            write_file(tmp.path + "/" + f, "x");
        }
        // No diskette in A: (its folder is missing).
        drives = test_drives({{'C', tmp.path}, {'A', diskette.path + "/a"}});
        dos_set_current_drive(drives, 'C');
        dos_set_current_dir(drives, "C:\\fw", nullptr);
    }
    void TearDown() override {
        FormsTest::TearDown();
    }
    // The dialog starts on drive C: (a listing elsewhere made another drive current).
    void open(FileDialogKind kind) {
        handle = 0;
        shown.clear();
        dos_set_current_drive(drives, 'C');
        file_dialog_fill(form.get(), drives, kind, "*.bio");
        form->show_message = [this](const char* text) {
            shown.push_back({text, handle ? client_row(1) : "", handle ? client_row(6) : ""});
        };
        file_dialog_list(form.get());
        ASSERT_TRUE(shown.empty()) << shown[0].text;
        handle = file_dialog_open(form.get());
        ASSERT_GE(handle, FORM_FIRST_HANDLE);
    }
    // One end of a run on item (or a button's code) with the list positions
    // given; *message is the one message it showed, or null.
    DialogStep step(int16_t code, ItemDesc* item, std::string* answer, const char** message,
                    int16_t file_index = 0, int16_t dir_index = 0) {
        form->file_index = file_index;
        form->dir_index = dir_index;
        RunResult result{};
        result.code = code;
        result.item = item;
        shown.clear();
        DialogStep s = file_dialog_step(form.get(), handle, result, answer);
        EXPECT_LE(shown.size(), 1u);
        *message = shown.empty() ? nullptr : message_of(shown[0].text);
        return s;
    }
    // The message constant with that text (the recorder keeps copies).
    static const char* message_of(const std::string& text) {
        for (const char* m : {MSG_DISK_NOT_READY, MSG_PATH_TOO_LONG, MSG_DIRECTORY_DENIED, MSG_PATH_INVALID})
            if (text == m) return m;
        return "another message";
    }
    void type_path(const std::string& text) {
        std::memset(form->path_entry, 0, sizeof form->path_entry);
        std::memcpy(form->path_entry, text.data(), text.size());
    }
    // A row of the client area (from 0), trailing blanks removed.
    std::string client_row(int row) {
        DumpRect r = window_rect(handle);
        std::string text = screen_dump_text({r.row + 1 + row, r.column + 1, 1, r.width - 4})[0];
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(FileDialog, OpenFormListsFilesDirectoriesAndDrives) {
    open(FileDialogKind::OPEN);
    DumpRect r = window_rect(handle);
    EXPECT_EQ(r.row, 3);
    EXPECT_EQ(r.column, 2);
    EXPECT_TRUE(screen_text_is({
        "╔══════════════════════ Enter Path\\Filename ═══════════════════════╗",
        "║Enter the path and name of the data image file.                   ║",
        "║Path\\file:    C:\\fw\\*.bio                                         ║",
        "║                                                                  ║",
        "║                                                                  ║",
        "║Files:                                  Directories:              ║",
        "║┌──────────────────────┐                ┌──────────────────────┐  ║",
        "║│►one.bio              │                │►[.]                  │  ║",
        "║│ two.bio              │                │ [..]                 │  ║",
        "║│                      │                │ [Sub]                │  ║",
        "║│                      │                │ [-A-]                │  ║",
        "║│                      │                │                      │  ║",
        "║│                      │                │                      │  ║",
        "║│                      │                │                      │  ║",
        "║└──────────────────────┘                └──────────────────────┘  ║",
        "║──────────────────────────────────────────────────────────────────║",
        "║ ►OK=Enter◄  <Cancel=ESC>                                         ║",
        "╚══════════════════════════════════════════════════════════════════╝",
    }, {r.row, r.column, r.height - 1, r.width - 2}));
}

TEST_F(FileDialog, SaveFormHasNoFileList) {
    open(FileDialogKind::SAVE);
    DumpRect r = window_rect(handle);
    EXPECT_TRUE(screen_text_is({
        "║Enter the path and name of the file to receive saved FLASH data.  ║",
        "║Path\\file:                                                        ║",
        "║              C:\\fw\\*.bio                                         ║",
        "║                                                                  ║",
        "║Directories:                                                      ║",
        "║┌──────────────────────┐                                          ║",
        "║│►[.]                  │                                          ║",
    }, {r.row + 1, r.column, 7, r.width - 2}));
}

TEST_F(FileDialog, DirectoryAndDriveLinesChangeThePathAndTheLists) {
    open(FileDialogKind::OPEN);
    std::string answer;
    const char* message = nullptr;
    // [Sub] is line 2: down into it, the lists made anew. Each list keeps its
    // line where the new list has it: line 2 of the directory list is now the
    // A: line; line 1 of the file list is past its end and goes back to 0.
    EXPECT_EQ(step(23, form->dir_item, &answer, &message, 1, 2), DialogStep::GO_ON);
    EXPECT_EQ(message, nullptr);
    EXPECT_STREQ(form->path_entry, "C:\\fw\\Sub\\*.bio");
    EXPECT_EQ(form->dir_pattern, "C:\\fw\\Sub\\*.*");
    EXPECT_EQ(form->lists.files, "x.bio");
    EXPECT_EQ(form->file_index, 0);
    EXPECT_EQ(form->dir_index, 2);
    EXPECT_EQ(client_row(1), "Path\\file:    C:\\fw\\Sub\\*.bio");
    EXPECT_EQ(client_row(6), "│►x.bio                │                │ [.]                  │");
    EXPECT_EQ(client_row(8), "│                      │                │►[-A-]                │");
    // [..] (line 1) goes back up.
    EXPECT_EQ(step(21, form->dir_item, &answer, &message, 0, 1), DialogStep::GO_ON);
    EXPECT_STREQ(form->path_entry, "C:\\fw\\*.bio");
    EXPECT_EQ(form->dir_index, 1);
    // The A: line (line 3, the first drive line) with no diskette: the message,
    // shown over the lists as they were, then empty lists but for the way back to C:.
    EXPECT_EQ(step(23, form->dir_item, &answer, &message, 0, 3), DialogStep::GO_ON);
    EXPECT_STREQ(message, MSG_DISK_NOT_READY);
    EXPECT_EQ(shown[0].entry_row, "Path\\file:    C:\\fw\\*.bio");
    EXPECT_EQ(shown[0].list_row, "│►one.bio              │                │ [.]                  │");
    EXPECT_STREQ(form->path_entry, "A:\\*.bio");
    EXPECT_EQ(form->lists.files, "");
    EXPECT_EQ(form->lists.directories, "[-C-]");
    EXPECT_EQ(client_row(6), "│                      │                │►[-C-]                │");
    // With its folder there the A: line lists the diskette.
    fs::create_directories(diskette.path + "/a");
    write_file(diskette.path + "/a/rescue.bio", "x");
    EXPECT_EQ(step(23, form->dir_item, &answer, &message, 0, 0), DialogStep::GO_ON);   // back to C:
    EXPECT_STREQ(form->path_entry, "C:\\*.bio");
    EXPECT_EQ(form->lists.directories, "[fw]\n[-A-]");
    EXPECT_EQ(step(23, form->dir_item, &answer, &message, 0, 1), DialogStep::GO_ON);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(form->lists.files, "rescue.bio");
}

// A typed pattern on a drive that is not ready: the message over the path and
// lists as they stand, then both lists empty but for the drive lines, the entry
// as typed.
TEST_F(FileDialog, ATypedPatternOnADriveNotReady) {
    struct Case {
        const char* typed;
        const char* directories;   // afterwards: the drive lines
    };
    const Case cases[] = {
        {"Q:\\*.bio", "[-A-]\n[-C-]"},
        {"A:\\*.bio", "[-C-]"},   // A: without its folder
        {"a:*.bio", "[-C-]"},
    };
    for (const Case& c : cases) {
        open(FileDialogKind::OPEN);
        type_path(c.typed);
        std::string answer;
        const char* message = nullptr;
        EXPECT_EQ(step(23, form->path_item, &answer, &message), DialogStep::GO_ON) << c.typed;
        EXPECT_STREQ(message, MSG_DISK_NOT_READY) << c.typed;
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].list_row, "│►one.bio              │                │►[.]                  │")
                << c.typed;
        }
        EXPECT_EQ(form->lists.files, "") << c.typed;
        EXPECT_EQ(form->lists.directories, c.directories) << c.typed;
        EXPECT_STREQ(form->path_entry, c.typed) << c.typed;
        EXPECT_EQ(client_row(1), std::string("Path\\file:    ") + c.typed) << c.typed;
        form_destroy(handle);
    }
}

// Where the lists stand is where a relative path starts, and the entry keeps
// the path as typed.
TEST_F(FileDialog, ATypedRelativePatternStartsWhereTheListsStand) {
    open(FileDialogKind::OPEN);
    std::string answer;
    const char* message = nullptr;
    step(23, form->dir_item, &answer, &message, 0, 2);   // into [Sub]
    type_path("*.bio");
    EXPECT_EQ(step(23, form->path_item, &answer, &message), DialogStep::GO_ON);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(form->path, "C:\\fw\\Sub\\*.bio");
    EXPECT_EQ(form->lists.files, "x.bio");
    EXPECT_EQ(client_row(1), "Path\\file:    *.bio");
    type_path("x.bio");
    EXPECT_EQ(step(23, form->path_item, &answer, &message), DialogStep::CHOSEN);
    EXPECT_EQ(answer, "C:\\fw\\Sub\\x.bio");
}

// A line answers the name it shows, even when the folder changed since it was listed.
TEST_F(FileDialog, ALineAnswersTheNameItShows) {
    open(FileDialogKind::OPEN);
    fs::rename(tmp.path + "/fw/one.bio", tmp.path + "/fw/zzz.bio");
    fs::create_directories(tmp.path + "/fw/Aaa");
    std::string answer;
    const char* message = nullptr;
    EXPECT_EQ(step(23, form->file_item, &answer, &message, 0), DialogStep::CHOSEN);
    EXPECT_EQ(answer, "C:\\fw\\one.bio");   // no longer there: opening it reports that
    EXPECT_EQ(step(23, form->dir_item, &answer, &message, 0, 2), DialogStep::GO_ON);   // [Sub]
    EXPECT_EQ(form->path, "C:\\fw\\Sub\\*.bio");
}

TEST_F(FileDialog, EndsOfARun) {
    struct Case {
        const char* what;
        int16_t code;
        int item;              // 0 path entry, 1 file list, 2 directory list, -1 none
        const char* typed;     // null: the entry as the dialog filled it
        int16_t file_index;
        DialogStep step;
        const char* answer;    // CHOSEN
        const char* message;   // or null
        const char* entry;     // the path entry afterwards
    };
    const Case cases[] = {
        {"cancel", 0, 0, nullptr, 0, DialogStep::CANCELLED, "", nullptr, "C:\\fw\\*.bio"},
        {"OK with the pattern", -1, 1, nullptr, 0, DialogStep::CHOSEN, "C:\\fw\\*.bio", nullptr,
         "C:\\fw\\*.bio"},
        {"file line", 23, 1, nullptr, 1, DialogStep::CHOSEN, "C:\\fw\\two.bio", nullptr,
         "C:\\fw\\*.bio"},
        {"double click on a file", 21, 1, nullptr, 0, DialogStep::CHOSEN, "C:\\fw\\one.bio",
         nullptr, "C:\\fw\\*.bio"},
        {"typed wildcard", 23, 0, "C:\\fw\\*.txt", 0, DialogStep::GO_ON, "", nullptr,
         "C:\\fw\\*.txt"},
        {"typed relative wildcard", 23, 0, "*.txt", 0, DialogStep::GO_ON, "", nullptr, "*.txt"},
        {"typed full path", 23, 0, "C:\\fw\\Sub\\x.bio", 0, DialogStep::CHOSEN,
         "C:\\fw\\Sub\\x.bio", nullptr, "C:\\fw\\Sub\\x.bio"},
        {"typed relative path", 23, 0, "Sub\\x.bio", 0, DialogStep::CHOSEN, "C:\\fw\\Sub\\x.bio",
         nullptr, "Sub\\x.bio"},
        {"unmapped drive", 23, 0, "Q:\\x.bio", 0, DialogStep::GO_ON, "", MSG_DISK_NOT_READY,
         "Q:\\x.bio"},
        {"unmapped drive pattern", 23, 0, "Q:\\*.bio", 0, DialogStep::GO_ON, "",
         MSG_DISK_NOT_READY, "Q:\\*.bio"},
        {"other end", 24, 0, nullptr, 0, DialogStep::GO_ON, "", nullptr, "C:\\fw\\*.bio"},
    };
    for (const Case& c : cases) {
        open(FileDialogKind::OPEN);
        if (c.typed) type_path(c.typed);
        ItemDesc* items[] = {form->path_item, form->file_item, form->dir_item};
        std::string answer;
        const char* message = nullptr;
        EXPECT_EQ(step(c.code, c.item < 0 ? nullptr : items[c.item], &answer, &message,
                       c.file_index), c.step) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
        if (c.message)
            EXPECT_STREQ(message, c.message) << c.what;
        else
            EXPECT_EQ(message, nullptr) << c.what;
        EXPECT_STREQ(form->path_entry, c.entry) << c.what;
        form_destroy(handle);
    }
    // The typed wildcard listed what it finds, the directories of its folder.
    open(FileDialogKind::OPEN);
    type_path("C:\\fw\\*.txt");
    std::string answer;
    const char* message = nullptr;
    step(23, form->path_item, &answer, &message);
    EXPECT_EQ(form->lists.files, "notes.txt");
    EXPECT_EQ(client_row(6), "│►notes.txt            │                │►[.]                  │");
}

// Enter on an empty file list answers the directory alone (the operation then
// reports that no file is there); the line saying more files exist answers nothing.
TEST_F(FileDialog, FileLinesThatNameNoFile) {
    dos_set_current_dir(drives, "C:\\", nullptr);
    open(FileDialogKind::OPEN);
    std::string answer;
    const char* message = nullptr;
    EXPECT_EQ(step(23, form->file_item, &answer, &message), DialogStep::CHOSEN);
    EXPECT_EQ(answer, "C:\\");

    form->lists.files = std::string("a.bio\n") + MORE_FILES_LINE;
    form->lists.file_count = 1;
    answer.clear();
    EXPECT_EQ(step(23, form->file_item, &answer, &message, 1), DialogStep::GO_ON);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(message, nullptr);
}

}  // namespace
