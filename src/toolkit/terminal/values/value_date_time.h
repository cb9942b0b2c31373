#pragma once
// The text forms of date and time items.
//
// A date item's data is its template: the letters D, M and Y (either case) stand
// for a 2-digit day, a 2-digit month and a 4-digit year; every other character
// stands for itself (a separator). A date text is at most 15 characters long. A
// time text is hh:mm:ss.
#include <cstdint>

#include "toolkit/terminal/values/value_item.h"

// Buffer sizes that hold any date or time text with its NUL.
constexpr int VALUE_DATE_TEXT_SIZE = 16;
constexpr int VALUE_TIME_TEXT_SIZE = 20;

// Writes the date of the item's DateValue laid out by its template: day and
// month as two digits, the year as four, with leading zeros; a number with more
// digits than its field is written in full. The text is cut at 15 characters so
// that it always fits a buffer of VALUE_DATE_TEXT_SIZE bytes. A null template
// gives an empty text.
void format_date(char* buffer, const ItemValueRef* item);

// Reads day, month and year by the item's template into its DateValue: D takes
// the next 2 characters, M the next 2, Y the next 4 (each by the decimal rule),
// and every other template character skips one character of the text, whatever
// it is. Only the first 15 characters of the text are read; fields past its end
// read as 0. A field whose letter is not in the template keeps its value. No
// range check is made; a value keeps its low 8 or 16 bits.
void parse_date(const char* text, const ItemValueRef* item);

// Writes the item's TimeValue as hour ":" minute ":" second, each two digits
// with a leading zero below 10 (at most 11 characters).
void format_time(char* buffer, const ItemValueRef* item);

// Reads characters 0-1 as the hour, 3-4 as the minute and 6-7 as the second
// (decimal rule each) into the item's TimeValue; characters 2 and 5 are not
// looked at, fields past the end of the text read as 0. No range check is made.
void parse_time(const char* text, const ItemValueRef* item);
