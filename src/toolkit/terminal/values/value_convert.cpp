// Text to value and value to text for the numeric, date and time items.
#include "toolkit/terminal/values/value_convert.h"

#include "toolkit/terminal/values/value_date_time.h"
#include "toolkit/terminal/values/value_numbers.h"

namespace {

// Writes v in the base (10 or 16, lower-case digits) after `sign` (0 for none).
void write_number(char* buffer, uint32_t v, uint32_t base, char sign) {
    constexpr char DIGITS[] = "0123456789abcdef";
    // Ten slots fit the longest digit string: 4294967295 has ten decimal digits, and any 32-bit
    // value needs at most eight in hex.
    char reversed[10];
    int n = 0;
    // Digits come out lowest first and are copied back in reverse; the do-while makes v = 0 still
    // give "0".
    do {
        reversed[n++] = DIGITS[v % base];
        v /= base;
    } while (v != 0);
    int pos = 0;
    if (sign != 0) buffer[pos++] = sign;
    while (n > 0) buffer[pos++] = reversed[--n];
    buffer[pos] = '\0';
}

}  // namespace

void parse_value(const ItemValueRef* item, const char* text) {
    switch (item->type) {
        case ITEM_INT:
        case ITEM_UINT:
            *static_cast<uint16_t*>(item->value) = static_cast<uint16_t>(parse_decimal(text));
            break;
        case ITEM_ULONG: *static_cast<uint32_t*>(item->value) = parse_decimal(text); break;
        case ITEM_HEX: *static_cast<uint16_t*>(item->value) = parse_hex16(text); break;
        case ITEM_HEXLONG: *static_cast<uint32_t*>(item->value) = parse_hex32(text); break;
        case ITEM_DATE: parse_date(text, item); break;
        case ITEM_TIME: parse_time(text, item); break;
        default: break;
    }
}

void format_value(const ItemValueRef* item, char* buffer) {
    switch (item->type) {
        case ITEM_INT: {
            // Widened to int32_t so that negating the lowest value works: -32768 becomes 32768
            // with sign '-', where negating it as int16_t could not hold the result.
            const int32_t v = *static_cast<const int16_t*>(item->value);
            write_number(buffer, static_cast<uint32_t>(v < 0 ? -v : v), 10, v < 0 ? '-' : 0);
            break;
        }
        case ITEM_UINT: write_number(buffer, *static_cast<const uint16_t*>(item->value), 10, 0); break;
        case ITEM_ULONG: write_number(buffer, *static_cast<const uint32_t*>(item->value), 10, 0); break;
        case ITEM_HEX: write_number(buffer, *static_cast<const uint16_t*>(item->value), 16, 0); break;
        case ITEM_HEXLONG: write_number(buffer, *static_cast<const uint32_t*>(item->value), 16, 0); break;
        default: break;
    }
}
