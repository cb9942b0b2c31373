// The character filter of the entry items.
#include "toolkit/terminal/values/value_char_filter.h"

#include <cstring>

#include "toolkit/terminal/values/value_numbers.h"

namespace {

enum class Accepts : uint8_t { ANY, IN_DATA, SCAN_NOT_IN_DATA, SIGNED_DIGIT, DIGIT, HEX_DIGIT, NOTHING };

// Indexed by item type.
constexpr Accepts BY_TYPE[ITEM_TYPE_COUNT] = {
    Accepts::ANY,               // ITEM_TEXT
    Accepts::IN_DATA,           // ITEM_CHARSET
    Accepts::SCAN_NOT_IN_DATA,  // ITEM_KEYNAME
    Accepts::SIGNED_DIGIT,      // ITEM_INT
    Accepts::DIGIT,             // ITEM_UINT
    Accepts::DIGIT,             // ITEM_ULONG
    Accepts::HEX_DIGIT,         // ITEM_HEX
    Accepts::HEX_DIGIT,         // ITEM_HEXLONG
    Accepts::DIGIT,             // ITEM_DATE
    Accepts::DIGIT,             // ITEM_TIME
    Accepts::NOTHING,           // ITEM_TEXTBOX
    Accepts::NOTHING,           // ITEM_LIST
    Accepts::NOTHING,           // ITEM_CHECKLIST
    Accepts::NOTHING,           // ITEM_RADIOLIST
    Accepts::NOTHING,           // ITEM_RADIOROW
    Accepts::NOTHING,           // ITEM_CHECKROW
};

// Whether the byte is one of the text's characters; the terminating NUL is not.
bool occurs_in(const char* text, unsigned char c) {
    return text != nullptr && c != 0 && std::strchr(text, c) != nullptr;
}

bool accepts(Accepts rule, uint16_t key, const char* data) {
    const auto c = static_cast<unsigned char>(key & 0xFF);
    const auto scan = static_cast<unsigned char>(key >> 8);
    switch (rule) {
        case Accepts::ANY: return true;
        case Accepts::IN_DATA: return occurs_in(data, c);
        case Accepts::SCAN_NOT_IN_DATA: return scan != 0 && !occurs_in(data, scan);
        case Accepts::SIGNED_DIGIT: return value_is_digit(c) || c == '-' || c == '+';
        case Accepts::DIGIT: return value_is_digit(c);
        case Accepts::HEX_DIGIT: return value_is_hex_digit(c);
        case Accepts::NOTHING: return false;
    }
    return false;
}

}  // namespace

int16_t accepts_char(uint16_t key, const ItemValueRef* item) {
    if (item->type < 0 || item->type >= ITEM_TYPE_COUNT) return 0;
    return accepts(BY_TYPE[item->type], key, item->data) ? 1 : 0;
}
