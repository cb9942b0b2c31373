#pragma once
// The form of the two file dialogs ("Enter Path\Filename") and what one run's
// end does to it. The open-file form has the path entry, the file list and the
// directory list; the save-file form the path entry and the directory list (its
// file list is still built, only not shown). A directory line enters the
// directory, a drive line switches the drive, a typed pattern lists anew; a
// file line, a typed path without a wildcard or the OK button is the answer.
//
// The form lives on the heap for one dialog call: the toolkit keeps pointers to
// its descriptors, its path buffer and its list texts while the form exists.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "screens/file_lists.h"
#include "toolkit/forms/form_desc.h"
#include "toolkit/terminal/input/events.h"

enum class FileDialogKind : uint8_t { OPEN, SAVE };

// The path entry keeps its 50 columns; longer paths scroll in it.
inline constexpr int16_t PATH_ENTRY_WIDTH = 50;

struct FileDialogForm {
    FileDialogKind kind;
    DriveTable* drives;               // the program's drive table: what the lists show
    SectionDesc section;
    std::array<ItemDesc, 3> items;    // path entry, file list, directory list
    ItemDesc* path_item;
    ItemDesc* file_item;              // null in the save-file form
    ItemDesc* dir_item;
    std::array<ButtonDesc, 2> buttons;
    char path_entry[FILE_PATH_LENGTH + 1];   // the path as the entry shows and edits it
    std::string path;                 // the path the lists were made for, in full form
    std::string dir_pattern;
    DialogLists lists;
    int16_t file_index;
    int16_t dir_index;
    // Shows a message over the form as it stands and returns once it was
    // answered: an error box (tests put a recorder here).
    std::function<void(const char*)> show_message;
};

// The form for a dialog over drives, starting in their current directory with
// name (a file name or pattern such as "*.bio"), lists not made yet.
void file_dialog_fill(FileDialogForm* form, DriveTable& drives, FileDialogKind kind,
                      const std::string& name);

// Makes both lists for the form's paths (the drive lines included) and points
// the list items at them. A message of the listing (drive not ready, folder not
// readable) is shown at once, over the screen as it stands; the items are not
// redrawn here.
void file_dialog_list(FileDialogForm* form);

// Creates and shows the form; the handle, or the toolkit's refusal below 100.
int16_t file_dialog_open(FileDialogForm* form);

enum class DialogStep : uint8_t { GO_ON, CHOSEN, CANCELLED };

// What the end of one run means. CHOSEN leaves the answer (a DOS path) in
// *answer: a typed path or the OK button answers what the entry holds, a file
// line the name it shows (an empty file list the directory alone). GO_ON after
// a change of path: the lists are made anew (the listing's message shown over
// the form before it is redrawn), the items are redrawn (handle is the shown
// form) and each list keeps its line, unless the line is past the new list's
// end. A typed pattern stays in the entry as typed; a directory or drive line
// puts the new path there in full form. Messages (a path refused) are shown
// through form->show_message before this returns.
DialogStep file_dialog_step(FileDialogForm* form, int16_t handle, const RunResult& result,
                            std::string* answer);
