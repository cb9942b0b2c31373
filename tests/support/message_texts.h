/*
 * Holds the expected message texts as inline constexpr C strings in namespace text, grouped by the
 * step that shows them: the data file readers, verify and save, save's refusals of a name, the
 * update's checks and stages, and the texts printed at start. A test that compares a recorded
 * message with one of these sees any difference in a byte, blanks and control characters included.
 * Adjacent literals in one initializer are joined by the compiler, so the source's line breaks add
 * nothing to a text. Every blank at a seam between two literals is written inside one of them, and
 * only the \n and \t escapes put line feeds and tabs into a text.
 */
#pragma once
// Every message text of the program, written out here by hand and never taken
// from the program's own constants, so that a changed letter, blank, tab or line
// break in the program fails the tests that check its messages. The texts keep
// their own spelling ("insuffecient", "to completed", "has in invalid") and
// double blanks.
namespace text {

// The FLASH Data File readers (the operations show some of them too).
inline constexpr const char* NOT_FLASH_FILE =
    "The loaded file is not a valid FLASH Data File. Consult your Customer Service representative "
    "for the correct FLASH Data File.";
// Two blanks follow "invalid type." inside this text.
inline constexpr const char* INVALID_TYPE =
    "The selected FLASH Data Image has an invalid type.  This data image cannot be used to update "
    "the selected FLASH memory area.";
inline constexpr const char* NOT_FIRST_FILE =
    "The selected FLASH Data File is an invalid first file of a chained file structure. Please "
    "check your files again and select the correct first file for the FLASH Data Area to Verify "
    "or Update.";
// The two chain texts share their first sentence and differ only after it.
inline constexpr const char* CHAIN_FILE_MISSING =
    "The selected FLASH Data Image consists of multiple data files. One of the files in this set "
    "cannot be located. This FLASH Data File series has been corrupted.";
inline constexpr const char* CHAIN_FILE_INVALID =
    "The selected FLASH Data Image consists of multiple data files. One of these files is not a "
    "valid FLASH Data file format. This FLASH Data File series has been corrupted.";
// No full stop ends this text.
inline constexpr const char* NO_MEMORY =
    "Insufficient Memory to completed specified action. Free additional memory and try again";
inline constexpr const char* FILE_NOT_FOUND =
    "The specified file cannot be located on the specified device. Please try again. <Enter> to "
    "continue.";
inline constexpr const char* INVALID_LENGTH =
    "The selected FLASH Data File is corrupted. An invalid length was detected. Check the data "
    "file for validity.";

// Verify and save.
inline constexpr const char* READ_FAILED =
    "The Read of FLASH memory failed. The cause is unknown. Either this machine doesn't support "
    "FLASH memory or there is a hardware error.";
// Both verify results put a line feed and a tab before the last word, so that word starts a new
// indented line. The two texts differ only in that word.
inline constexpr const char* VERIFY_FAILED =
    "The Verify of the specified file and the FLASH memory area \n\tFAILED.";
inline constexpr const char* VERIFY_PASSED =
    "The Verify of the specified file and the FLASH memory area \n\tPASSED.";
inline constexpr const char* DISK_SPACE =
    "There is insuffecient free disk space to complete the selected operation. Select another "
    "drive or change removable disks.";

// Save's refusals of a chosen name.
inline constexpr const char* SAVE_NAME_IS_FOLDER =
    "The specified path is a directory. Enter the name of the file to receive FLASH data.";
inline constexpr const char* SAVE_NAME_TOO_LONG =
    "The specified file name is too long for a chain of FLASH Data Files. Enter a shorter name.";
inline constexpr const char* SAVE_MACHINE_FILE =
    "The specified file or a following file of its chain is one of this machine's own files and "
    "cannot be replaced. Enter another name.";

// Update: the image check's statuses 1 to 5 (4 is INVALID_TYPE), the reservation,
// the erase, the programming and the end.
inline constexpr const char* CHECK_NOT_FOR_SYSTEM =
    "The selected FLASH Data File cannot be used for updating FLASH memory. Either this FLASH Data "
    "File is invalid for this system or the information contained in this File is corrupted.";
inline constexpr const char* CHECK_WRONG_VERSION =
    "The selected FLASH Data File is not the correct version to use for updating FLASH memory. "
    "Check the data file for validity.";
inline constexpr const char* CHECK_SIZE_OR_ADDRESS =
    "The selected FLASH Data Image has in invalid size or address. Check the FLASH Data File for "
    "validity.";
// Holds two blanks after "Video BIOS." and two line feeds, an empty line, before the advice
// sentence.
inline constexpr const char* CHECK_VIDEO_CONFLICT =
    "There is a conflict between FLASH memory and Video BIOS.  There may be address conflicts "
    "between 0C0000 or 0E0000 or both.\n\nRemove add-in modules that conflict at these addresses "
    "and retry the FLASH Update.";
// Like NO_MEMORY, this text ends without a full stop.
inline constexpr const char* RESERVE_FAILED =
    "Insufficient Memory to reserve memory requested by system BIOS. Free additional memory and "
    "try operation again";
inline constexpr const char* ERASE_FAILED =
    "The erasure of the FLASH memory failed. A hardware error exists in this system.";
inline constexpr const char* PROGRAM_VERIFY_FAILED =
    "The re-programmed area of FLASH memory failed to VERIFY. A hardware error condition exists.";
inline constexpr const char* PROGRAM_FAILED =
    "The re-programming of FLASH memory FAILED. Failure of re-programming indicates a hardware "
    "error.";
inline constexpr const char* UPDATE_DONE =
    "Re-programming of the system FLASH memory has completed successfully. <ENTER> to return to "
    "the Main Menu.";
// Of the update texts, only this one holds a line feed: the Enter prompt stands on a line of its
// own.
inline constexpr const char* UPDATE_DONE_REBOOT =
    "Re-programming of the system FLASH memory has completed successfully. Re-boot or reset the "
    "system now for the changes to take effect.\n<ENTER> to Re-boot or press reset.";

// Printed at start, before any screen.
inline constexpr const char* TITLE = "Romwright R3.0";
inline constexpr const char* NO_FLASH_SERVICES =
    "This system does not support FLASH memory updating. Please consult your user's guide or your "
    "customer service specialist.";
// One line feed splits this into two lines.
inline constexpr const char* WRONG_INTERFACE_VERSION =
    "This system requires a different version of the Romwright.\nRefer to your User's Guide for "
    "the Romwright version required for this system.";
// Three line feeds make four lines; the last holds only "FLASH memory.".
inline constexpr const char* VIRTUAL_86 =
    "This machine is in virtual-86 mode.\nProgramming the FLASH memory part in this mode is "
    "unsafe.\nPlease remove any memory manager or exit Windows before updating\nFLASH memory.";

}  // namespace text
