// What an entry item shows for a key: the character, the password mark, or the
// legend of a scan code.
#include "toolkit/terminal/values/value_shown_char.h"

#include "toolkit/terminal/input/key_legend.h"
#include "toolkit/terminal/input/keys.h"

namespace {

// The two low flag bits select the display of a text item; 2 hides the text.
constexpr uint32_t DISPLAY_BITS = 0x3;
constexpr uint32_t DISPLAY_PASSWORD = 0x2;
constexpr char PASSWORD_CHAR = 'X';

}  // namespace

char shown_char(const ItemValueRef* item, uint16_t key) {
    if (item == nullptr) return static_cast<char>(key_char(key));
    if ((item->flags & DISPLAY_BITS) == DISPLAY_PASSWORD) return PASSWORD_CHAR;
    if (item->type == ITEM_KEYNAME) return static_cast<char>(key_legend(key_scan(key)));
    return static_cast<char>(key_char(key));
}
