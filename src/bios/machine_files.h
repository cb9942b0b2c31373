#pragma once
// Opening the machine's own files (its description, the flash contents, the
// event log, the lock). They must be regular files: a FIFO in their place would
// hang the program in open() or in a write, a device or a socket would take the
// machine's bytes somewhere else. So nothing here ever blocks, and anything
// other than a regular file is refused with a reason.
#include <string>

// Opens path with flags (O_CLOEXEC added; O_CREAT creates it with mode 0644)
// when it is a regular file, or absent and O_CREAT is given. Returns the
// descriptor, or -1 with why set to what follows the path in a one-line
// refusal: "a FIFO, not a regular file" and the like, or "cannot be <verb>"
// with the system's reason ("cannot be written (Permission denied)").
int open_machine_file(const std::string& path, int flags, const char* verb, std::string& why);

// True when folder is a directory; else error holds the one-line refusal
// "FOLDER: no machine folder there (why)".
bool machine_folder_present(const std::string& folder, std::string& error);
