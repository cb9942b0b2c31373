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

// The data folders next to the running program: ../share/romwright (an installed
// program in bin/) and share/romwright (the build folder, where the build writes
// the picture beside the executable). Empty when the program's path is unknown.
std::vector<std::string> splash_data_folders();

// The path of the picture in current, else in the first data folder that holds
// it; empty when none does. In each folder the exact name wins over another
// spelling of it; only regular files count.
std::string splash_find_picture(const std::string& current,
                                const std::vector<std::string>& data_folders);

// The whole file into bytes; false when it cannot be read or is larger than
// SPLASH_FILE_MAX.
bool splash_read_file(const std::string& path, std::vector<uint8_t>& bytes);
