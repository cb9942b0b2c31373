// Drive tables built for one test.
#include "support/test_drives.h"

#include <gtest/gtest.h>

DriveTable test_drives(const std::vector<std::pair<char, std::string>>& mapped) {
    DriveTable drives;
    // The reset comes first so every table starts from the defaults, and the mappings are then
    // applied in the order given.
    drives_reset(drives);
    for (const auto& [letter, folder] : mapped)
        if (!drives_map(drives, letter, folder))
            ADD_FAILURE() << "drive " << letter << ": cannot be mapped to " << folder;
    return drives;
}

DriveTable test_drives(char letter, const std::string& folder) {
    return test_drives({{letter, folder}});
}
