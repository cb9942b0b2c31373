#pragma once
// Hot-key letters of labels and list texts: a tilde marks the character after it
// as the key that chooses the label (or the list entry on that line).
#include <cstdint>

// The character after the first tilde on the text's first line. When the first
// line has no tilde, the byte that ends that line (NUL or line feed), so a
// caller can tell "no hot key" from a letter. `text` must not be null.
char hotkey_char(const char* text);

// Index (from 0) of the first line holding a tilde whose following character
// equals the key code's character (low byte), letters a-z compared as upper
// case; -1 when no line matches. `text` must not be null.
int16_t hotkey_line(const char* text, uint16_t key);
