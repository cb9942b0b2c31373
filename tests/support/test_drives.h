#pragma once
// Drive tables for tests: each test builds its own, as the program builds one at
// start, so that no test leaves drives behind for the next.
#include <string>
#include <utility>
#include <vector>

#include "datafile/drive_table.h"

// The defaults with the start directory taken from the host (drives_reset),
// then each letter mapped to its folder in order. A mapping that fails fails
// the test.
DriveTable test_drives(const std::vector<std::pair<char, std::string>>& mapped = {});

// The same with one letter mapped.
DriveTable test_drives(char letter, const std::string& folder);
