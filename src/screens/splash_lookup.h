#pragma once
// Where the splash picture is found and how it is read: "zuzez30.pcx" in the
// current folder first (any case of the name, as the drive layer finds names),
// then in the program's data folders.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* SPLASH_FILE_NAME = "zuzez30.pcx";
// Files above this size are not read: no picture the splash can show needs more.
inline constexpr size_t SPLASH_FILE_MAX = 32u * 1024 * 1024;

// The installed picture's folder seen from the installed program's folder:
// ../share/romwright, or what the build's install folders make of it.
#ifdef ROMWRIGHT_DATA_FROM_BIN
inline constexpr const char* SPLASH_DATA_FROM_PROGRAM = ROMWRIGHT_DATA_FROM_BIN;
#else
inline constexpr const char* SPLASH_DATA_FROM_PROGRAM = "../share/romwright";
#endif

// The data folders of a program at the path program, in the order they are
// searched: the installed layout first (SPLASH_DATA_FROM_PROGRAM, for a program
// in bin/), then share/romwright beside the program (the build folder, where the
// build writes the picture beside the executable). Empty when the path has no
// folder.
std::vector<std::string> splash_data_folders_of(const std::string& program);

// The data folders of the running program (/proc/self/exe); empty when its
// path is unknown.
std::vector<std::string> splash_data_folders();

// The path of the picture in current, else in the first data folder that holds
// it; empty when none does. In each folder the exact name wins over another
// spelling of it; only regular files count.
std::string splash_find_picture(const std::string& current,
                                const std::vector<std::string>& data_folders);

// The whole file into bytes; false when it cannot be read or is larger than
// SPLASH_FILE_MAX.
bool splash_read_file(const std::string& path, std::vector<uint8_t>& bytes);
