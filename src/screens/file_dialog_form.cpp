// The file dialogs' descriptors and the meaning of each end of a run.
#include "screens/file_dialog_form.h"

#include <cstring>

#include "datafile/dos_files.h"
#include "screens/screen_messages.h"
#include "screens/screen_ops.h"
#include "toolkit/forms/forms.h"
#include "toolkit/terminal/input/keys.h"

namespace {

// The lists are read-only and end a run on a double-click or on Enter, which hands the chosen line
// to file_dialog_step.
constexpr uint32_t LIST_FLAGS =
    ITEM_FLAG_READ_ONLY | ITEM_FLAG_END_ON_DOUBLE | ITEM_FLAG_END_ON_ENTER;   // 1C0h

// The path entry's label and help for one dialog kind; value_row is the row offset of the editable
// field below the label.
struct PathEntryText {
    const char* label;
    int16_t value_row;
    const char* help;
};

constexpr PathEntryText OPEN_PATH_ENTRY = {
    "Enter the path and name of the data image file.\nPath\\file:", 1,
    "Enter the path and filename of the file to load into FLASH memory or to verify with FLASH "
    "memory.  <Enter> to accept file. <Tab> to move to next screen field."};
constexpr PathEntryText SAVE_PATH_ENTRY = {
    "Enter the path and name of the file to receive saved FLASH data.\nPath\\file:", 2,
    "Enter the path and filename of the file to receive FLASH data.  <Enter> to accept file. "
    "<Tab> to move to next screen field. DO NOT use a number on the filename extension (i.e. "
    "examp.bi1)."};

constexpr const char* FILE_LIST_HELP =
    "Select the filename from this list. <Enter> or double-click to select file. <Tab> to move "
    "to next screen field.";
constexpr const char* DIR_LIST_HELP =
    "Select the active directory from this list. <Enter> or double-click to select active "
    "directory. <Tab> to move to next screen field";

// Resets the item first, so nothing from an earlier use of the slot is left behind. The toolkit
// writes the chosen line's number through index, and file_dialog_step reads it back from
// file_index or dir_index.
void set_list(ItemDesc* item, const char* label, int16_t column, int16_t wrap, int16_t* index) {
    *item = ItemDesc{};
    item->type = ITEM_LIST;
    item->label_row = 4;
    item->label_column = column;
    item->label_wrap = wrap;
    item->label = label;
    item->value_row_offset = 1;
    item->display_width = 20;
    item->length = 7;
    item->value = index;
    item->flags = LIST_FLAGS;
}

// Zeroing first and copying at most FILE_PATH_LENGTH bytes into a FILE_PATH_LENGTH + 1 buffer
// keeps the entry zero-terminated. A longer path is cut short.
void copy_path_to_entry(FileDialogForm* form) {
    std::memset(form->path_entry, 0, sizeof form->path_entry);
    std::strncpy(form->path_entry, form->path.c_str(), FILE_PATH_LENGTH);
}

}  // namespace

void file_dialog_fill(FileDialogForm* form, DriveTable& drives, FileDialogKind kind,
                      const std::string& name) {
    form->kind = kind;
    form->drives = &drives;
    form->file_index = 0;
    form->dir_index = 0;
    form->lists = DialogLists{};
    // By default messages go to an error box; a test can put a recorder here after fill.
    form->show_message = [](const char* text) { message_box(BOX_ERROR, text); };
    // Sets path to the current directory joined with name, and dir_pattern to that directory
    // joined with "*.*".
    dialog_start_paths(drives, name, &form->path, &form->dir_pattern);
    copy_path_to_entry(form);

    const PathEntryText& entry = kind == FileDialogKind::OPEN ? OPEN_PATH_ENTRY : SAVE_PATH_ENTRY;
    // items[0] is always the path entry and heads the section's item chain.
    ItemDesc* path = &form->items[0];
    *path = ItemDesc{};
    path->type = ITEM_TEXT;
    path->label_wrap = 70;
    path->label = entry.label;
    path->value_row_offset = entry.value_row;
    path->value_column_offset = 14;
    path->display_width = PATH_ENTRY_WIDTH;
    path->length = int16_t(FILE_PATH_LENGTH);
    path->value = form->path_entry;
    path->flags = ITEM_FLAG_END_ON_ENTER;   // 40h
    path->help = entry.help;
    form->path_item = path;

    // The open form chains path, file list and directory list. The save form chains the path to
    // the directory list in items[1] and leaves items[2] unused.
    if (kind == FileDialogKind::OPEN) {
        form->file_item = &form->items[1];
        form->dir_item = &form->items[2];
        set_list(form->file_item, "Files:", 0, 10, &form->file_index);
        form->file_item->help = FILE_LIST_HELP;
        set_list(form->dir_item, "Directories:", 40, 14, &form->dir_index);
        path->next = form->file_item;
        form->file_item->prev = path;
        form->file_item->next = form->dir_item;
        form->dir_item->prev = form->file_item;
    } else {
        form->file_item = nullptr;
        form->dir_item = &form->items[1];
        set_list(form->dir_item, "Directories:", 0, 14, &form->dir_index);
        path->next = form->dir_item;
        form->dir_item->prev = path;
    }
    form->dir_item->help = DIR_LIST_HELP;
    // These point into the strings in lists. list_directory replaces those strings, so
    // file_dialog_list has to point the items at the new ones.
    form->dir_item->data = form->lists.directories.c_str();
    if (form->file_item) form->file_item->data = form->lists.files.c_str();

    form->section = SectionDesc{};
    form->section.items = path;

    // The codes come back in RunResult.code: file_dialog_step takes -1 as OK and 0 as Cancel.
    static constexpr struct {
        const char* label;
        int16_t code;
        uint16_t key;
        const char* help;
    } BUTTONS[2] = {
        {"OK=Enter", -1, KEY_ENTER, "<Enter> to accept file path and name"},
        {"Cancel=ESC", 0, KEY_ESC, "<Escape> to return to the main menu."},
    };
    for (size_t i = 0; i < 2; ++i) {
        ButtonDesc& b = form->buttons[i];
        b = ButtonDesc{};
        b.next = i == 0 ? &form->buttons[1] : nullptr;
        b.prev = i == 1 ? &form->buttons[0] : nullptr;
        b.label = BUTTONS[i].label;
        b.code = BUTTONS[i].code;
        b.help = BUTTONS[i].help;
        b.key = BUTTONS[i].key;
    }
}

void file_dialog_list(FileDialogForm* form) {
    DriveTable& drives = *form->drives;
    const char* message = list_directory(drives, form->path, form->dir_pattern, &form->lists);
    append_drives(drives, path_drive(drives, form->path), &form->lists);
    form->dir_item->data = form->lists.directories.c_str();
    if (form->file_item) form->file_item->data = form->lists.files.c_str();
    // The message is shown only after the items point at the new lists.
    if (message) form->show_message(message);
}

int16_t file_dialog_open(FileDialogForm* form) {
    int16_t handle = form_create(WIN_DIALOG, 0, "Enter Path\\Filename", &form->section,
                                 &form->buttons[0]);
    if (handle >= FORM_FIRST_HANDLE) form_show(handle);
    return handle;
}

DialogStep file_dialog_step(FileDialogForm* form, int16_t handle, const RunResult& result,
                            std::string* answer) {
    // The entry's text is copied before anything below can rewrite path_entry.
    const std::string typed = form->path_entry;
    // A refusal: the message, and the dialog goes on as it stands.
    auto refused = [form](const char* message) {
        form->show_message(message);
        return DialogStep::GO_ON;
    };
    if (result.code == 0) return DialogStep::CANCELLED;
    // OK takes the entry as a path even when it holds '*'; only Enter in the entry treats '*' as a
    // pattern.
    if (result.code == -1) {
        const char* message = take_typed_answer(*form->drives, typed, form->path, answer);
        return message ? refused(message) : DialogStep::CHOSEN;
    }

    bool show_full_path = true;
    if (result.item == form->path_item) {
        if (typed.find('*') == std::string::npos) {
            const char* message = take_typed_answer(*form->drives, typed, form->path, answer);
            return message ? refused(message) : DialogStep::CHOSEN;
        }
        // The pattern changes path and dir_pattern. The entry keeps the text as typed, because
        // show_full_path is cleared.
        if (const char* message = take_typed_pattern(*form->drives, typed, &form->path, &form->dir_pattern))
            return refused(message);
        show_full_path = false;
    } else if (form->file_item && result.item == form->file_item) {
        // The name the line shows; an empty list answers the directory alone.
        // The line saying more files exist names none and answers nothing.
        const bool named = form->file_index >= 0 && form->file_index < form->lists.file_count;
        // Out of range with a non-empty list means the "more files" line, which answers nothing.
        // With an empty list entry_name gives "", so the answer is the directory alone.
        if (!named && form->lists.file_count > 0) return DialogStep::GO_ON;
        *answer = dos_directory_of(form->path) +
                  entry_name(form->lists, form->file_index, EntryKind::FILES);
        return DialogStep::CHOSEN;
    } else if (result.item == form->dir_item) {
        if (form->dir_index < form->lists.directory_count) {
            std::string name = entry_name(form->lists, form->dir_index, EntryKind::DIRECTORIES);
            std::string path = form->path, pattern = form->dir_pattern;
            // Both paths change only in copies. A refusal for either one leaves the form's paths
            // as they were; an empty name leaves them unchanged but still lists anew.
            if (!name.empty() && (!enter_directory(&pattern, name) || !enter_directory(&path, name)))
                return refused(MSG_PATH_TOO_LONG);
            form->path = std::move(path);
            form->dir_pattern = std::move(pattern);
        } else {
            // An index past the directory lines picks a drive line. When k names no drive, both
            // paths stay the same and the lists are simply made again.
            switch_drive(*form->drives, form->dir_index - form->lists.directory_count, &form->dir_pattern,
                         &form->path);
        }
    } else {
        // Any other end, such as a button code other than 0 or -1 outside the three items, leaves
        // the form and lists untouched.
        return DialogStep::GO_ON;   // no other end changes anything
    }

    // The lists are made anew before the redraw, so any listing message appears over the old
    // screen first.
    file_dialog_list(form);
    if (show_full_path) copy_path_to_entry(form);
    form_refresh_item(handle, form->path_item);
    if (form->file_item) form_refresh_item(handle, form->file_item);
    form_refresh_item(handle, form->dir_item);
    return DialogStep::GO_ON;
}
