// Finding hot-key letters in texts.
#include "toolkit/terminal/text/text_hotkey.h"

#include "toolkit/terminal/text/text_chars.h"

namespace {

// Upper case for the letters a-z only: bytes 80h-FFh belong to no class, so a
// code page 437 accented letter is compared as it is.
unsigned char upper_ascii(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace

char hotkey_char(const char* text) {
    const char* p = text;
    while (!text_is_line_end(*p) && *p != TEXT_HOTKEY_MARK) ++p;
    return *p == TEXT_HOTKEY_MARK ? p[1] : *p;
}

int16_t hotkey_line(const char* text, uint16_t key) {
    const unsigned char wanted = upper_ascii(static_cast<unsigned char>(key & 0xFF));
    int line = 0;
    for (const char* p = text; *p != TEXT_END; ++p) {
        if (*p == TEXT_LINE_FEED) {
            ++line;
        } else if (*p == TEXT_HOTKEY_MARK &&
                   upper_ascii(static_cast<unsigned char>(p[1])) == wanted) {
            // A tilde at the very end is compared with the NUL after it (kept so
            // that texts ending in a tilde behave the same); only a key without a
            // character can match that.
            return text_count16(line);
        }
    }
    return -1;
}
