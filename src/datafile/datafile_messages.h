#pragma once
// What the FLASH Data File readers answer when a file cannot be taken, and the
// text a person is told for each. The readers only answer; the operation that
// called them decides how it is told. The texts are fixed word for word, the
// double blank in the type message and the spelling of the memory message
// included. The operations show some of the same texts.
#include <cstdint>

enum DataFileMessage : uint8_t {
    DFM_NOT_FLASH_FILE,        // identifier is not "FLASH"
    DFM_INVALID_TYPE,          // image type differs from the area's
    DFM_NOT_FIRST_FILE,        // data offset not 0 where a first file is needed
    DFM_CHAIN_FILE_MISSING,    // a following file of the chain cannot be opened
    DFM_CHAIN_FILE_INVALID,    // a following file is not a FLASH Data File
    DFM_NO_MEMORY,             // an allocation failed
    DFM_FILE_NOT_FOUND,        // the chosen file cannot be opened
    DFM_INVALID_LENGTH,        // the data found differs from data_length
    DATAFILE_MESSAGE_COUNT
};

inline constexpr const char* DATAFILE_MESSAGE_TEXT[DATAFILE_MESSAGE_COUNT] = {
    "The loaded file is not a valid FLASH Data File. Consult your Customer Service "
    "representative for the correct FLASH Data File.",
    "The selected FLASH Data Image has an invalid type.  This data image cannot be used to "
    "update the selected FLASH memory area.",
    "The selected FLASH Data File is an invalid first file of a chained file structure. Please "
    "check your files again and select the correct first file for the FLASH Data Area to "
    "Verify or Update.",
    "The selected FLASH Data Image consists of multiple data files. One of the files in this "
    "set cannot be located. This FLASH Data File series has been corrupted.",
    "The selected FLASH Data Image consists of multiple data files. One of these files is not "
    "a valid FLASH Data file format. This FLASH Data File series has been corrupted.",
    "Insufficient Memory to completed specified action. Free additional memory and try again",
    "The specified file cannot be located on the specified device. Please try again. <Enter> "
    "to continue.",
    "The selected FLASH Data File is corrupted. An invalid length was detected. Check the data "
    "file for validity.",
};

inline const char* datafile_message(DataFileMessage m) { return DATAFILE_MESSAGE_TEXT[m]; }
