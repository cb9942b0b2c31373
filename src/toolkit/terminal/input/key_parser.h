#pragma once
// The push parser for what a terminal sends: fed bytes and the time they came
// (no tty needed), it emits keys, mouse reports and modifier-key changes.
//
// Understood: C0 controls, UTF-8, CSI keys with xterm modifiers, SS3 keys, the
// Linux console's and rxvt's function keys, xterm's modifyOtherKeys, the kitty
// keyboard protocol (CSI ... u, press/repeat/release, modifier keys), SGR and
// X10 mouse reports. Terminal replies (device attributes, cursor reports, mode
// reports, OSC/DCS/APC strings) are swallowed, and any sequence that is not
// understood is dropped whole: a sequence never turns into stray keys.
//
// ESC alone is ambiguous: it becomes the Esc key once PARSER_ESC_TIMEOUT_MS
// pass with nothing following (on the caller's clock); ESC followed by a key
// is that key with Alt. A sequence cut off for as long is dropped.
#include <cstddef>
#include <cstdint>

#include "toolkit/terminal/input/key_mapper.h"

constexpr uint32_t PARSER_ESC_TIMEOUT_MS = 30;

struct ParsedInput {
    enum Kind : uint8_t { KEY, MOUSE, MODIFIER };
    Kind kind;
    // KEY: the key, MOD_* bits and for KeyId::CHAR the character.
    KeyId key;
    uint8_t mods;
    char32_t ch;
    // MOUSE: the report's button code (SGR numbering: 0 left, 1 middle,
    // 2 right, 3 none; +32 motion, +64 wheel), 1-based cell, press or release.
    uint16_t button;
    uint16_t column;
    uint16_t row;
    bool release;
    // MODIFIER: a modifier key went down or up (kitty protocol); the BIOS
    // shift-flag bit it stands for (SHIFT_LEFT, SHIFT_RIGHT, SHIFT_CTRL, SHIFT_ALT).
    uint8_t shift_bit;
    bool down;
};

using ParserSink = void (*)(void* context, const ParsedInput& input);

enum class ParserState : uint8_t {
    GROUND, ESC, CSI, SS3, STRING, STRING_ESC, UTF8, X10_MOUSE, LINUX_FKEY
};

constexpr size_t PARSER_SEQ_MAX = 64;   // longer sequences are dropped

struct KeyParser {
    ParserSink sink = nullptr;
    void* context = nullptr;
    ParserState state = ParserState::GROUND;
    bool alt = false;            // an ESC prefix is pending for the next key
    uint32_t last_byte_ms = 0;   // when the latest byte of a pending sequence came
    // The sequence being collected (CSI parameters, SS3 parameters, X10 bytes).
    char seq[PARSER_SEQ_MAX];
    size_t seq_len = 0;
    bool seq_overflow = false;
    char intro = 0;              // ']' 'P' '_' '^' 'X' of a string
    size_t string_len = 0;       // body bytes of a string (not kept)
    // UTF-8 being decoded.
    char32_t utf8_value = 0;
    uint8_t utf8_need = 0;
    uint32_t utf8_min = 0;
};

void parser_init(KeyParser& p, ParserSink sink, void* context);
// Drops whatever is half-received; the sink stays.
void parser_reset(KeyParser& p);
// Feeds bytes that arrived at now_ms. A pending sequence whose timeout passed
// before now_ms is resolved first, so "ESC, pause, a" is Esc then 'a'.
void parser_feed(KeyParser& p, const char* bytes, size_t n, uint32_t now_ms);
// True while a sequence (or a lone ESC) waits for more bytes.
bool parser_pending(const KeyParser& p);
// When the pending sequence times out (valid while parser_pending).
uint32_t parser_deadline(const KeyParser& p);
// Resolves the pending sequence if its deadline is at or before now_ms: a lone
// ESC becomes Esc, ESC plus an introducer alone becomes Alt plus that character,
// anything longer is dropped.
void parser_check_timeout(KeyParser& p, uint32_t now_ms);
