// The decimal and hexadecimal rules of the numeric entry items.
#include "toolkit/terminal/values/value_numbers.h"

namespace {

// Digits give their value directly; for a letter, setting bit 20h lower-cases it, so 'B' (42h) and
// 'b' (62h) both give 62h - 61h + 10 = 11. Only characters accepted by value_is_hex_digit reach
// this.
uint32_t hex_digit_value(unsigned char c) {
    if (value_is_digit(c)) return c - '0';
    return (c | 0x20u) - 'a' + 10;  // a-f and A-F alike
}

// Digits shift in from the right in 32 bits, so after eight digits the high ones fall out:
// "123456789" gives 23456789h.
uint32_t parse_hex(const char* text) {
    uint32_t value = 0;
    for (auto p = reinterpret_cast<const unsigned char*>(text); value_is_hex_digit(*p); ++p) {
        value = value * 16 + hex_digit_value(*p);
    }
    return value;
}

}  // namespace

uint32_t parse_decimal(const char* text) {
    auto p = reinterpret_cast<const unsigned char*>(text);
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint32_t value = 0;
    for (; value_is_digit(*p); ++p) value = value * 10 + (*p - '0');
    // 0u - value is the two's complement negation in unsigned arithmetic: "-1" gives FFFFFFFFh and
    // "-0" gives 0.
    return negative ? 0u - value : value;
}

// The cast keeps the low 16 bits of the 32-bit result: "12345" gives 2345h.
uint16_t parse_hex16(const char* text) { return static_cast<uint16_t>(parse_hex(text)); }

uint32_t parse_hex32(const char* text) { return parse_hex(text); }
