#pragma once
// Reading numbers out of the text an entry item edits. Nothing here fails: text
// that is not a number gives 0 (or the value of its leading digits), and numbers
// too large for their width keep their low bits.
#include <cstdint>

// Character classes as the C locale has them for bytes 00h-7Fh; bytes 80h-FFh
// belong to no class.
constexpr bool value_is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool value_is_hex_digit(unsigned char c) {
    return value_is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The decimal rule: blanks and TABs skipped, an optional "+" or "-", then the
// decimal digits up to the first other character, accumulated in 32 bits
// (wrapping on overflow) and negated (two's complement) after a "-". Empty or
// non-numeric text gives 0. `text` must not be null.
uint32_t parse_decimal(const char* text);

// The value of the leading hexadecimal digits (0-9, a-f, A-F), keeping the low
// 16 or 32 bits. No blank is skipped and no sign or prefix is known: the first
// other character ends the number, so " 12" and "" give 0. `text` must not be
// null.
uint16_t parse_hex16(const char* text);
uint32_t parse_hex32(const char* text);
