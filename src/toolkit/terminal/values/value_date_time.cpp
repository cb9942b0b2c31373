// Date and time items: value to text and back.
#include "toolkit/terminal/values/value_date_time.h"

#include <cstring>

#include "toolkit/terminal/values/value_numbers.h"

namespace {

constexpr int DATE_TEXT_MAX = VALUE_DATE_TEXT_SIZE - 1;

// Appends v with at least `digits` digits to out[pos..], never writing at or past
// out[limit]. Returns the new position.
int append_number(char* out, int pos, int limit, uint32_t v, int digits) {
    char reversed[10];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n < digits) reversed[n++] = '0';
    while (n > 0 && pos < limit) out[pos++] = reversed[--n];
    return pos;
}

// The decimal rule on the next `count` characters of the text (fewer at its end).
uint32_t decimal_field(const char* text, int count) {
    char field[5] = {};
    std::memcpy(field, text, static_cast<size_t>(count));
    return parse_decimal(field);
}

// How many of the next `count` characters exist before the end of the text.
int available(const char* text, int count) {
    int n = 0;
    while (n < count && text[n] != '\0') ++n;
    return n;
}

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void format_date(char* buffer, const ItemValueRef* item) {
    const auto* date = static_cast<const DateValue*>(item->value);
    int pos = 0;
    for (const char* t = item->data; t != nullptr && *t != '\0' && pos < DATE_TEXT_MAX; ++t) {
        switch (upper_ascii(*t)) {
            case 'D': pos = append_number(buffer, pos, DATE_TEXT_MAX, date->day, 2); break;
            case 'M': pos = append_number(buffer, pos, DATE_TEXT_MAX, date->month, 2); break;
            case 'Y': pos = append_number(buffer, pos, DATE_TEXT_MAX, date->year, 4); break;
            default: buffer[pos++] = *t; break;
        }
    }
    buffer[pos] = '\0';
}

void parse_date(const char* text, const ItemValueRef* item) {
    auto* date = static_cast<DateValue*>(item->value);
    // The text is read from a copy of at most 15 characters, the longest date
    // text a template can lay out.
    char work[VALUE_DATE_TEXT_SIZE] = {};
    std::strncpy(work, text, DATE_TEXT_MAX);
    const char* p = work;
    for (const char* t = item->data; t != nullptr && *t != '\0'; ++t) {
        int width = 1;
        switch (upper_ascii(*t)) {
            case 'D': date->day = static_cast<uint8_t>(decimal_field(p, available(p, 2))); width = 2; break;
            case 'M': date->month = static_cast<uint8_t>(decimal_field(p, available(p, 2))); width = 2; break;
            case 'Y': date->year = static_cast<uint16_t>(decimal_field(p, available(p, 4))); width = 4; break;
            default: break;  // a separator: skips one character, whatever it is
        }
        p += available(p, width);
    }
}

void format_time(char* buffer, const ItemValueRef* item) {
    const auto* time = static_cast<const TimeValue*>(item->value);
    constexpr int limit = VALUE_TIME_TEXT_SIZE - 1;
    int pos = append_number(buffer, 0, limit, time->hour, 2);
    buffer[pos++] = ':';
    pos = append_number(buffer, pos, limit, time->minute, 2);
    buffer[pos++] = ':';
    pos = append_number(buffer, pos, limit, time->second, 2);
    buffer[pos] = '\0';
}

void parse_time(const char* text, const ItemValueRef* item) {
    auto* time = static_cast<TimeValue*>(item->value);
    // A zero-filled copy of at most 19 characters: fields past the end of the
    // text read NULs and give 0.
    char work[VALUE_TIME_TEXT_SIZE] = {};
    std::strncpy(work, text, VALUE_TIME_TEXT_SIZE - 1);
    time->hour = static_cast<uint8_t>(decimal_field(work + 0, 2));
    time->minute = static_cast<uint8_t>(decimal_field(work + 3, 2));
    time->second = static_cast<uint8_t>(decimal_field(work + 6, 2));
}
