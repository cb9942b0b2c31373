#pragma once
// The embedded default machine: used when no --machine option names another, and
// created on first run under $XDG_DATA_HOME/romwright/machine (or
// ~/.local/share/romwright/machine).
#include <string>

// The machine.toml text of the default machine.
const char* default_machine_toml();

// The folder of the default machine; empty (and error set) when neither
// XDG_DATA_HOME nor HOME gives an absolute place for it.
std::string default_machine_folder(std::string& error);

// Creates the folder (and the folders above it) where it is missing, so that
// the machine's lock can be taken before the machine is made.
bool make_default_machine_folder(const std::string& folder, std::string& error);

// Makes sure folder holds a machine: when it has no machine.toml yet, writes the
// default description and an empty A/ folder. An existing machine is left alone.
bool ensure_default_machine(const std::string& folder, std::string& error);
