#pragma once
// The program's screens behind the operations' prompts (screen_prompts.h), and
// as the rest of the screens use them: the message box, the "** Please Wait **"
// window, the area menu, the two file dialogs and the two image information
// dialogs. Screens answer -1 for accept or chosen and 0 for cancel; the area
// menu answers an index.
#include <cstdint>
#include <string>

#include "bios/area_table.h"
#include "datafile/drive_table.h"
#include "operations/operation_prompts.h"
#include "records/flash_file_header.h"
#include "screens/screens_state.h"

// Screen answers.
inline constexpr int16_t SCREEN_ACCEPT = -1;
inline constexpr int16_t SCREEN_CANCEL = 0;

// Shows text (line feeds break lines, tabs every 8 columns) in a box titled by
// kind (BOX_MESSAGE "Message", BOX_WARNING "Warning", any other "ERROR") until
// the user acknowledges it; returns 0.
int16_t message_box(int16_t kind, const char* text);

// The "** Please Wait **" window around long steps. Closing it when none is open
// does nothing. Long work calls wait_pump between its blocks: the screen goes
// out to the terminal, the busy indicator turns and keys typed meanwhile are
// kept for later.
// The open window is kept in window.
void wait_open(WaitWindow& window);
void wait_pump(const WaitWindow& window);
void wait_close(WaitWindow& window);

// One line per record of table[0 .. n-1] ("Verify ", "Save " or "Update " plus the
// area's name, by purpose: AREA_FOR_VERIFY, AREA_FOR_SAVE, any other Update) and
// a last line "Return to Main Menu". Answers the chosen index, or n + 1 for
// "Return to Main Menu"; callers treat any answer above n - 1 as cancel.
int16_t area_menu(int16_t n, const AreaRecord* table, int16_t purpose);

// File dialogs over the program's drive table (whose current drive they change).
// On entry path holds a file name or pattern ("*.bio"); on -1 it holds the
// chosen DOS path (drive letter first), on 0 (cancel) it is empty.
int16_t open_file_dialog(DriveTable& drives, std::string& path);
// A check of the save-file dialog's answer (SavePathCheck): null when the path
// may be taken, else the message to show; the dialog then stays open for
// another name.
int16_t save_file_dialog(DriveTable& drives, std::string& path, SavePathCheck check = nullptr);

// "Data Image Information" of a save: stamps header->timestamp with the current
// date and time, clears the title, lets the user type it (and change the area
// size); count is the number of files, file_name the name of the first file.
// The header is filled in either way; answers -1 to go on, 0 to cancel.
int16_t image_info_dialog(FlashFileHeader* header, int16_t count, const char* file_name);

// "VERIFY IMAGE" before an update: shows the loaded header's title, timestamp and
// BIOS reserved string; answers -1 continue, 0 cancel.
int16_t verify_image_dialog(const FlashFileHeader* header);
