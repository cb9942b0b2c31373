// The open-file and save-file forms over a temporary drive C:, and what each end
// of a run does to them: directory and drive lines, typed patterns and paths, a
// file line, OK and Cancel. Runs are not played here; each case hands the step
// the result a run would leave.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "datafile/dos_files.h"
#include "datafile/drive_table.h"
#include "screens/file_dialog_form.h"
#include "screens/screen_messages.h"
#include "support/forms_fixture.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;

namespace {

class FileDialog : public FormsTest {
protected:
    TempDir tmp;
    TempDir diskette;
    std::unique_ptr<FileDialogForm> form = std::make_unique<FileDialogForm>();
    int16_t handle = 0;

    void SetUp() override {
        FormsTest::SetUp();
        for (const char* f : {"fw/one.bio", "fw/two.bio", "fw/Sub/x.bio", "fw/notes.txt"}) {
            fs::create_directories(fs::path(tmp.path + "/" + f).parent_path());
            write_file(tmp.path + "/" + f, "x");
        }
        drives_reset();
        drives_map('C', tmp.path);
        drives_map('A', diskette.path + "/a");   // no diskette: the folder is missing
        dos_set_current_drive('C');
        dos_set_current_dir("C:\\fw", nullptr);
    }
    void TearDown() override {
        FormsTest::TearDown();
        drives_reset();
    }
    void open(FileDialogKind kind) {
        file_dialog_fill(form.get(), kind, "*.bio");
        ASSERT_EQ(file_dialog_list(form.get()), nullptr);
        handle = file_dialog_open(form.get());
        ASSERT_GE(handle, FORM_FIRST_HANDLE);
    }
    // One end of a run on item (or a button's code) with the list positions given.
    DialogStep step(int16_t code, ItemDesc* item, std::string* answer, const char** message,
                    int16_t file_index = 0, int16_t dir_index = 0) {
        form->file_index = file_index;
        form->dir_index = dir_index;
        RunResult result{};
        result.code = code;
        result.item = item;
        return file_dialog_step(form.get(), handle, result, answer, message);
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
    // [Sub] is line 2: down into it, the lists made anew, positions back to the top.
    EXPECT_EQ(step(23, form->dir_item, &answer, &message, 1, 2), DialogStep::GO_ON);
    EXPECT_EQ(message, nullptr);
    EXPECT_STREQ(form->path_entry, "C:\\fw\\Sub\\*.bio");
    EXPECT_EQ(form->dir_pattern, "C:\\fw\\Sub\\*.*");
    EXPECT_EQ(form->lists.files, "x.bio");
    EXPECT_EQ(form->file_index, 0);
    EXPECT_EQ(form->dir_index, 0);
    EXPECT_EQ(client_row(1), "Path\\file:    C:\\fw\\Sub\\*.bio");
    EXPECT_EQ(client_row(6), "│►x.bio                │                │►[.]                  │");
    // [..] (line 1) goes back up.
    EXPECT_EQ(step(21, form->dir_item, &answer, &message, 0, 1), DialogStep::GO_ON);
    EXPECT_STREQ(form->path_entry, "C:\\fw\\*.bio");
    // The A: line (line 3, the first drive line) with no diskette: the message,
    // empty lists but for the way back to C:.
    EXPECT_EQ(step(23, form->dir_item, &answer, &message, 0, 3), DialogStep::GO_ON);
    EXPECT_STREQ(message, MSG_DISK_NOT_READY);
    EXPECT_STREQ(form->path_entry, "A:\\*.bio");
    EXPECT_EQ(form->lists.files, "");
    EXPECT_EQ(form->lists.directories, "[-C-]");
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

TEST_F(FileDialog, AnEmptyFileListAnswersNothing) {
    dos_set_current_dir("C:\\", nullptr);
    open(FileDialogKind::OPEN);
    std::string answer;
    const char* message = nullptr;
    EXPECT_EQ(step(23, form->file_item, &answer, &message), DialogStep::GO_ON);
    EXPECT_EQ(answer, "");
}

}  // namespace
