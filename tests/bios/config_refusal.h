#pragma once
// The check every refused-description case makes: parsing fails, and the one
// line of the error starts with the expected file, line and field.
#include <gtest/gtest.h>

#include <string>

#include "bios/machine_config.h"

inline void expect_config_refused(const std::string& toml, const std::string& expected) {
    MachineConfig m{};
    std::string err;
    EXPECT_FALSE(parse_machine_config(toml, "machine.toml", m, err)) << toml;
    EXPECT_EQ(err.rfind(expected, 0), 0u) << "got: " << err << "\nfor:\n" << toml;
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
}
