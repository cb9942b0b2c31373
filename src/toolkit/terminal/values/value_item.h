#pragma once
// A form item as its value conversions see it: the item type, the flags, the
// caller's value and the item's extra data, and the layouts of the values the
// entry items store. The forms layer fills an ItemValueRef from the item's
// descriptor (same four fields) before it converts a value.
#include <cstdint>

// Item types: the 16-bit type word of an item.
constexpr int16_t ITEM_TEXT = 0;        // text buffer
constexpr int16_t ITEM_CHARSET = 1;     // text buffer; data: the characters that may be typed
constexpr int16_t ITEM_KEYNAME = 2;     // buffer of scan codes; data: scan codes refused
constexpr int16_t ITEM_INT = 3;         // signed 16-bit
constexpr int16_t ITEM_UINT = 4;        // unsigned 16-bit
constexpr int16_t ITEM_ULONG = 5;       // unsigned 32-bit
constexpr int16_t ITEM_HEX = 6;         // 16-bit, shown in hexadecimal
constexpr int16_t ITEM_HEXLONG = 7;     // 32-bit, shown in hexadecimal
constexpr int16_t ITEM_DATE = 8;        // DateValue; data: the date template
constexpr int16_t ITEM_TIME = 9;        // TimeValue
constexpr int16_t ITEM_TEXTBOX = 10;    // multi-line text, drawn only
constexpr int16_t ITEM_LIST = 11;       // 16-bit index of the selected entry
constexpr int16_t ITEM_CHECKLIST = 12;  // one byte per entry: 0 or FFh
constexpr int16_t ITEM_RADIOLIST = 13;  // 16-bit index of the selected entry
constexpr int16_t ITEM_RADIOROW = 14;   // 16-bit index of the chosen option
constexpr int16_t ITEM_CHECKROW = 15;   // one byte per option: 0 or FFh
constexpr int16_t ITEM_TYPE_COUNT = 16;

// The value of an ITEM_DATE item: day, month, year in this order.
struct DateValue {
    uint8_t day;
    uint8_t month;
    uint16_t year;
};

// The value of an ITEM_TIME item: hour, minute, second in this order.
struct TimeValue {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

static_assert(sizeof(DateValue) == 4 && sizeof(TimeValue) == 3,
              "item values keep the byte layout callers store");

// The parts of an item that the value conversions read and write.
struct ItemValueRef {
    int16_t type;       // ITEM_*
    uint32_t flags;     // item flags; the conversions look only at the password bits
    void* value;        // the caller's variable (layout by type)
    const char* data;   // charset, refused scan codes or date template; may be null
};
