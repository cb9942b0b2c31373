#pragma once
// The messages of the flash operations, fixed word for word (typos, double
// blanks, tabs and line breaks included), and the one way they are told: an
// error after the wait window has been taken down.
#include <cstdint>

#include "datafile/datafile_messages.h"
#include "operations/operation_context.h"

inline constexpr const char* MSG_OP_NO_MEMORY = DATAFILE_MESSAGE_TEXT[DFM_NO_MEMORY];
inline constexpr const char* MSG_OP_FILE_NOT_FOUND = DATAFILE_MESSAGE_TEXT[DFM_FILE_NOT_FOUND];
inline constexpr const char* MSG_OP_NOT_FIRST_FILE = DATAFILE_MESSAGE_TEXT[DFM_NOT_FIRST_FILE];
inline constexpr const char* MSG_OP_INVALID_LENGTH = DATAFILE_MESSAGE_TEXT[DFM_INVALID_LENGTH];
inline constexpr const char* MSG_OP_CHAIN_FILE_INVALID =
    DATAFILE_MESSAGE_TEXT[DFM_CHAIN_FILE_INVALID];

inline constexpr const char* MSG_READ_FAILED =
    "The Read of FLASH memory failed. The cause is unknown. Either this machine doesn't support "
    "FLASH memory or there is a hardware error.";
inline constexpr const char* MSG_VERIFY_FAILED =
    "The Verify of the specified file and the FLASH memory area \n\tFAILED.";
inline constexpr const char* MSG_VERIFY_PASSED =
    "The Verify of the specified file and the FLASH memory area \n\tPASSED.";
inline constexpr const char* MSG_DISK_SPACE =
    "There is insuffecient free disk space to complete the selected operation. Select another "
    "drive or change removable disks.";
inline constexpr const char* MSG_RESERVE_FAILED =
    "Insufficient Memory to reserve memory requested by system BIOS. Free additional memory and "
    "try operation again";
inline constexpr const char* MSG_ERASE_FAILED =
    "The erasure of the FLASH memory failed. A hardware error exists in this system.";
inline constexpr const char* MSG_PROGRAM_VERIFY_FAILED =
    "The re-programmed area of FLASH memory failed to VERIFY. A hardware error condition exists.";
inline constexpr const char* MSG_PROGRAM_FAILED =
    "The re-programming of FLASH memory FAILED. Failure of re-programming indicates a hardware "
    "error.";
inline constexpr const char* MSG_UPDATE_DONE =
    "Re-programming of the system FLASH memory has completed successfully. <ENTER> to return to "
    "the Main Menu.";
inline constexpr const char* MSG_UPDATE_DONE_REBOOT =
    "Re-programming of the system FLASH memory has completed successfully. Re-boot or reset the "
    "system now for the changes to take effect.\n<ENTER> to Re-boot or press reset.";

// Save's own refusals of a chosen name, shown while the file dialog stays open
// for another one.
inline constexpr const char* MSG_SAVE_NAME_IS_FOLDER =
    "The specified path is a directory. Enter the name of the file to receive FLASH data.";
inline constexpr const char* MSG_SAVE_NAME_TOO_LONG =
    "The specified file name is too long for a chain of FLASH Data Files. Enter a shorter name.";
inline constexpr const char* MSG_SAVE_MACHINE_FILE =
    "The specified file or a following file of its chain is one of this machine's own files and "
    "cannot be replaced. Enter another name.";

// Tells a message of kind through the context's prompts. A message waits for
// its answer, and the person (or script) must be able to end the run meanwhile:
// the hold on the ending signals ends first.
void op_tell(const OperationContext& ctx, int16_t kind, const char* text);
// An error (BOX_ERROR); the wait window is closed first when the caller has it
// open. In automatic mode the unattended update's prompts sound the alarm.
void op_report(const OperationContext& ctx, const char* text, bool wait_is_open);
// The same for what a FLASH Data File reader refused.
void op_report_datafile(const OperationContext& ctx, DataFileMessage refusal, bool wait_is_open);
// The same for a failed erase or programming call: the machine's note on the
// failure, when it left one, follows the message after an empty line.
void op_report_flash_failure(const OperationContext& ctx, const char* text, bool wait_is_open);
