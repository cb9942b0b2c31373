#pragma once
// JSON strings for the results that scripts collect: any bytes become a valid
// JSON string literal, whatever a file name, an area name or a message holds.
#include <string>
#include <string_view>

// The bytes as a quoted JSON string: quotes, backslashes and control characters
// escaped, well-formed UTF-8 kept as it is, and every byte that is not part of
// well-formed UTF-8 written as \u00XX (the byte's value as a code point).
std::string json_string(std::string_view bytes);
