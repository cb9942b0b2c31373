#pragma once
// One chip, one writer: a lock named after the flashrom programmer string, in the
// system's lock folder, held for the whole run. Two machine folders that reach
// the same chip through the same programmer never work at once.
#include <sys/types.h>

#include <string>

// The programmer string as it names a chip: relative paths in its parameters
// (the dummy programmer's image=) taken from the machine folder, so that two
// folders with their own chip files are two chips.
std::string programmer_identity(const std::string& programmer, const std::string& folder);

// /run/lock where this program may write there, else /tmp.
std::string system_lock_folder();

// The lock file for a programmer identity: a fixed prefix and a hash of the
// identity, so that any text makes a safe file name.
std::string programmer_lock_path(const std::string& lock_folder, const std::string& identity);

// Takes the lock at path without waiting. Returns its descriptor (close-on-exec,
// held until closed); -1 when another process holds it (holder is its process
// id, 0 when unknown) or the file cannot be opened (error says why).
int take_programmer_lock(const std::string& path, pid_t& holder, std::string& error);
