// The terminal input parser: a byte-at-a-time state machine. Every sequence
// it knows becomes one key, one mouse report or one modifier change; a reply
// to a query and every sequence it does not know is swallowed whole, so a
// terminal's answer never reaches the forms as typed characters.
#include "toolkit/terminal/input/key_parser.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "toolkit/terminal/input/keys.h"

namespace {

constexpr uint8_t ESC_BYTE = 0x1B;
constexpr uint8_t BEL_BYTE = 0x07;

// ---- C0 controls as keys ----

struct ControlKey {
    KeyId key;
    uint8_t mods;
    char ch;
};

// A control byte is Ctrl with the key that types it on a US layout; Backspace,
// Tab and Enter have keys of their own. LF (Ctrl-J, or Ctrl-Enter on many
// terminals) is Ctrl-Enter.
constexpr std::array<ControlKey, 32> build_control_keys() {
    std::array<ControlKey, 32> t{};
    t[0x00] = {KeyId::CHAR, MOD_CTRL, '2'};
    for (int b = 0x01; b <= 0x1A; ++b) t[b] = {KeyId::CHAR, MOD_CTRL, static_cast<char>('a' + b - 1)};
    t[0x08] = {KeyId::BACKSPACE, 0, 0};
    t[0x09] = {KeyId::TAB, 0, 0};
    t[0x0A] = {KeyId::ENTER, MOD_CTRL, 0};
    t[0x0D] = {KeyId::ENTER, 0, 0};
    t[0x1B] = {KeyId::ESC, 0, 0};
    t[0x1C] = {KeyId::CHAR, MOD_CTRL, '\\'};
    t[0x1D] = {KeyId::CHAR, MOD_CTRL, ']'};
    t[0x1E] = {KeyId::CHAR, MOD_CTRL, '6'};
    t[0x1F] = {KeyId::CHAR, MOD_CTRL, '-'};
    return t;
}
constexpr std::array<ControlKey, 32> CONTROL_KEYS = build_control_keys();

// ---- named keys of CSI and SS3 sequences ----

struct FinalKey {
    char final;
    KeyId key;
    uint8_t mods;
};

// CSI finals with an optional "1;modifiers" parameter (xterm, kitty).
constexpr FinalKey CSI_FINAL_KEYS[] = {
    {'A', KeyId::UP, 0},      {'B', KeyId::DOWN, 0},     {'C', KeyId::RIGHT, 0},
    {'D', KeyId::LEFT, 0},    {'H', KeyId::HOME, 0},     {'F', KeyId::END, 0},
    {'E', KeyId::KP_BEGIN, 0}, {'G', KeyId::KP_BEGIN, 0}, {'P', KeyId::F1, 0},
    {'Q', KeyId::F2, 0},      {'S', KeyId::F4, 0},       {'Z', KeyId::TAB, MOD_SHIFT},
};

// rxvt's shifted cursor keys: CSI a .. CSI d, no parameters.
constexpr FinalKey CSI_RXVT_SHIFT_ARROWS[] = {
    {'a', KeyId::UP, MOD_SHIFT}, {'b', KeyId::DOWN, MOD_SHIFT},
    {'c', KeyId::RIGHT, MOD_SHIFT}, {'d', KeyId::LEFT, MOD_SHIFT},
};

// SS3 finals: cursor and F1-F4 keys in application mode, rxvt's Ctrl cursor
// keys, and the keypad in application keypad mode.
constexpr FinalKey SS3_FINAL_KEYS[] = {
    {'A', KeyId::UP, 0},        {'B', KeyId::DOWN, 0},         {'C', KeyId::RIGHT, 0},
    {'D', KeyId::LEFT, 0},      {'H', KeyId::HOME, 0},         {'F', KeyId::END, 0},
    {'E', KeyId::KP_BEGIN, 0},  {'P', KeyId::F1, 0},           {'Q', KeyId::F2, 0},
    {'R', KeyId::F3, 0},        {'S', KeyId::F4, 0},           {'M', KeyId::KP_ENTER, 0},
    {'a', KeyId::UP, MOD_CTRL}, {'b', KeyId::DOWN, MOD_CTRL},  {'c', KeyId::RIGHT, MOD_CTRL},
    {'d', KeyId::LEFT, MOD_CTRL}, {'j', KeyId::KP_MULTIPLY, 0}, {'k', KeyId::KP_PLUS, 0},
    {'m', KeyId::KP_MINUS, 0},  {'n', KeyId::KP_DECIMAL, 0},   {'o', KeyId::KP_DIVIDE, 0},
    {'p', KeyId::KP_0, 0},      {'q', KeyId::KP_1, 0},         {'r', KeyId::KP_2, 0},
    {'s', KeyId::KP_3, 0},      {'t', KeyId::KP_4, 0},         {'u', KeyId::KP_5, 0},
    {'v', KeyId::KP_6, 0},      {'w', KeyId::KP_7, 0},         {'x', KeyId::KP_8, 0},
    {'y', KeyId::KP_9, 0},
};

// The Linux console's F1-F5: CSI [ A .. CSI [ E.
constexpr FinalKey LINUX_FKEYS[] = {
    {'A', KeyId::F1, 0}, {'B', KeyId::F2, 0}, {'C', KeyId::F3, 0},
    {'D', KeyId::F4, 0}, {'E', KeyId::F5, 0},
};

struct TildeKey {
    uint16_t number;
    KeyId key;
    uint8_t mods;
};

// CSI number ~ (xterm, Linux console, rxvt). The Linux console and rxvt send
// Shift-F1 and Shift-F2 as F11 and F12 (23~, 24~) and Shift-F3..F10 as 25~..34~.
constexpr TildeKey TILDE_KEYS[] = {
    {1, KeyId::HOME, 0},  {2, KeyId::INS, 0},   {3, KeyId::DEL, 0},   {4, KeyId::END, 0},
    {5, KeyId::PGUP, 0},  {6, KeyId::PGDN, 0},  {7, KeyId::HOME, 0},  {8, KeyId::END, 0},
    {11, KeyId::F1, 0},   {12, KeyId::F2, 0},   {13, KeyId::F3, 0},   {14, KeyId::F4, 0},
    {15, KeyId::F5, 0},   {17, KeyId::F6, 0},   {18, KeyId::F7, 0},   {19, KeyId::F8, 0},
    {20, KeyId::F9, 0},   {21, KeyId::F10, 0},  {23, KeyId::F11, 0},  {24, KeyId::F12, 0},
    {25, KeyId::F3, MOD_SHIFT}, {26, KeyId::F4, MOD_SHIFT}, {28, KeyId::F5, MOD_SHIFT},
    {29, KeyId::F6, MOD_SHIFT}, {31, KeyId::F7, MOD_SHIFT}, {32, KeyId::F8, MOD_SHIFT},
    {33, KeyId::F9, MOD_SHIFT}, {34, KeyId::F10, MOD_SHIFT},
};

// rxvt puts the modifiers of a "number ~" key into the final byte.
struct RxvtFinal {
    char final;
    uint8_t mods;
};
constexpr RxvtFinal RXVT_FINALS[] = {
    {'~', 0}, {'$', MOD_SHIFT}, {'^', MOD_CTRL}, {'@', MOD_CTRL | MOD_SHIFT},
};

// Kitty's functional key numbers that have a PC key (Private Use Area codes).
struct KittyKey {
    uint32_t code;
    KeyId key;
    char ch;
};
constexpr KittyKey KITTY_KEYS[] = {
    {27, KeyId::ESC, 0},          {13, KeyId::ENTER, 0},         {9, KeyId::TAB, 0},
    {127, KeyId::BACKSPACE, 0},   {8, KeyId::BACKSPACE, 0},
    {57399, KeyId::KP_0, 0},      {57400, KeyId::KP_1, 0},       {57401, KeyId::KP_2, 0},
    {57402, KeyId::KP_3, 0},      {57403, KeyId::KP_4, 0},       {57404, KeyId::KP_5, 0},
    {57405, KeyId::KP_6, 0},      {57406, KeyId::KP_7, 0},       {57407, KeyId::KP_8, 0},
    {57408, KeyId::KP_9, 0},      {57409, KeyId::KP_DECIMAL, 0}, {57410, KeyId::KP_DIVIDE, 0},
    {57411, KeyId::KP_MULTIPLY, 0}, {57412, KeyId::KP_MINUS, 0}, {57413, KeyId::KP_PLUS, 0},
    {57414, KeyId::KP_ENTER, 0},  {57415, KeyId::CHAR, '='},     {57416, KeyId::CHAR, ','},
    {57417, KeyId::LEFT, 0},      {57418, KeyId::RIGHT, 0},      {57419, KeyId::UP, 0},
    {57420, KeyId::DOWN, 0},      {57421, KeyId::PGUP, 0},       {57422, KeyId::PGDN, 0},
    {57423, KeyId::HOME, 0},      {57424, KeyId::END, 0},        {57425, KeyId::INS, 0},
    {57426, KeyId::DEL, 0},       {57427, KeyId::KP_BEGIN, 0},
};

// Kitty's modifier keys and the BIOS shift-flag bit each stands for.
struct KittyModifier {
    uint32_t code;
    uint8_t shift_bit;
};
constexpr KittyModifier KITTY_MODIFIERS[] = {
    {57441, SHIFT_LEFT}, {57447, SHIFT_RIGHT}, {57442, SHIFT_CTRL},
    {57448, SHIFT_CTRL}, {57443, SHIFT_ALT},   {57449, SHIFT_ALT},
};

constexpr uint32_t KITTY_PRIVATE_FIRST = 0xE000;   // other functional keys: no PC key
constexpr uint32_t KITTY_PRIVATE_LAST = 0xF8FF;
constexpr uint32_t KITTY_CAPS_LOCK = 64;
constexpr uint32_t KEY_EVENT_RELEASE = 3;

template <typename Row, size_t N, typename K>
const Row* find_row(const Row (&table)[N], K Row::*field, K value) {
    for (const Row& r : table)
        if (r.*field == value) return &r;
    return nullptr;
}

// ---- parameters of a CSI sequence ----

constexpr int MAX_PARAMS = 8;
constexpr int MAX_SUBS = 4;
constexpr uint32_t PARAM_LIMIT = 9'999'999;   // keeps huge numbers from overflowing

struct CsiParams {
    char priv = 0;    // '<' '=' '>' '?' or 0
    char inter = 0;   // last intermediate byte or 0
    int count = 0;
    uint32_t value[MAX_PARAMS][MAX_SUBS] = {};
    bool has[MAX_PARAMS][MAX_SUBS] = {};

    uint32_t get(int i, uint32_t dflt, int sub = 0) const {
        return i < count && has[i][sub] ? value[i][sub] : dflt;
    }
};

bool parse_params(const char* s, size_t n, CsiParams& out) {
    size_t i = 0;
    if (n > 0 && std::strchr("<=>?", s[0]) != nullptr) out.priv = s[i++];
    int pi = 0;
    int si = 0;
    bool any = false;
    for (; i < n; ++i) {
        char c = s[i];
        if (c >= 0x20 && c <= 0x2F) {
            out.inter = c;
            continue;
        }
        if (out.inter != 0) return false;   // parameters after an intermediate
        if (c >= '0' && c <= '9') {
            if (pi < MAX_PARAMS && si < MAX_SUBS) {
                uint32_t& v = out.value[pi][si];
                v = std::min<uint32_t>(v * 10 + static_cast<uint32_t>(c - '0'), PARAM_LIMIT);
                out.has[pi][si] = true;
            }
        } else if (c == ';') {
            ++pi;
            si = 0;
        } else if (c == ':') {
            ++si;
        } else {
            return false;   // a private marker in the middle
        }
        any = true;
    }
    out.count = any ? std::min(pi + 1, MAX_PARAMS) : 0;
    return true;
}

// xterm's modifier parameter: 1 + the modifier bits.
uint8_t modifier_bits(uint32_t param) { return param >= 1 ? static_cast<uint8_t>((param - 1) & 0x07) : 0; }

// ---- emitting ----

// A pending ESC prefix (ESC ESC [ A is rxvt's Alt-Up) adds Alt to the key.
void emit_key(KeyParser& p, KeyId key, uint8_t mods, char32_t ch = 0) {
    ParsedInput in{};
    in.kind = ParsedInput::KEY;
    in.key = key;
    in.mods = static_cast<uint8_t>(mods | (p.alt ? MOD_ALT : 0));
    in.ch = ch;
    p.sink(p.context, in);
}

void emit_control(KeyParser& p, uint8_t byte, uint8_t extra_mods) {
    if (byte == 0x7F) {
        emit_key(p, KeyId::BACKSPACE, extra_mods);
        return;
    }
    const ControlKey& c = CONTROL_KEYS[byte];
    emit_key(p, c.key, static_cast<uint8_t>(c.mods | extra_mods), static_cast<unsigned char>(c.ch));
}

void emit_mouse(KeyParser& p, uint32_t button, uint32_t column, uint32_t row, bool release) {
    // A mouse report takes no Alt: an ESC pending before it (the Esc key typed
    // just before a mouse report came in the same read) is the Esc key itself.
    if (p.alt) {
        p.alt = false;
        emit_key(p, KeyId::ESC, 0);
    }
    ParsedInput in{};
    in.kind = ParsedInput::MOUSE;
    in.button = static_cast<uint16_t>(std::min<uint32_t>(button, 0xFFFF));
    in.column = static_cast<uint16_t>(std::min<uint32_t>(column, 0xFFFF));
    in.row = static_cast<uint16_t>(std::min<uint32_t>(row, 0xFFFF));
    in.release = release;
    p.sink(p.context, in);
}

void emit_modifier(KeyParser& p, uint8_t shift_bit, bool down) {
    ParsedInput in{};
    in.kind = ParsedInput::MODIFIER;
    in.shift_bit = shift_bit;
    in.down = down;
    p.sink(p.context, in);
}

// A character key reported with its Unicode value (kitty, modifyOtherKeys).
// shifted and base are kitty's alternate keys (0 when absent), text the
// character the key typed (0 when not reported).
void emit_unicode_key(KeyParser& p, uint32_t code, uint32_t mods_all, uint32_t shifted, uint32_t base,
                      uint32_t text) {
    auto mods = static_cast<uint8_t>(mods_all & 0x07);
    if (code > 0x10FFFF || text > 0x10FFFF || shifted > 0x10FFFF || base > 0x10FFFF) return;
    if (const KittyKey* k = find_row(KITTY_KEYS, &KittyKey::code, code)) {
        emit_key(p, k->key, mods, static_cast<unsigned char>(k->ch));
        return;
    }
    if (code >= KITTY_PRIVATE_FIRST && code <= KITTY_PRIVATE_LAST) return;
    if (mods & (MOD_CTRL | MOD_ALT)) {
        // The key matters, not what it types: the US-layout key when reported.
        uint32_t key = base != 0 ? base : code;
        if (key >= 0x20) emit_key(p, KeyId::CHAR, mods, key);
        return;
    }
    // A character that is final already (typed text, the shifted key) drops
    // Shift; the bare key keeps it so that the US layout shifts it.
    uint32_t ch = code;
    if (text >= 0x20) {
        ch = text;
        mods &= static_cast<uint8_t>(~MOD_SHIFT);
    } else if ((mods & MOD_SHIFT) && shifted >= 0x20) {
        ch = shifted;
        mods &= static_cast<uint8_t>(~MOD_SHIFT);
    } else if ((mods_all & KITTY_CAPS_LOCK) && ch >= 'a' && ch <= 'z') {
        ch = ch - 'a' + 'A';
    }
    if (ch < 0x20 || ch == 0x7F) return;
    emit_key(p, KeyId::CHAR, mods, ch);
}

// ---- state changes ----

void to_ground(KeyParser& p) {
    p.state = ParserState::GROUND;
    p.alt = false;
    p.seq_len = 0;
    p.seq_overflow = false;
}

void begin_sequence(KeyParser& p, ParserState s) {
    p.state = s;
    p.seq_len = 0;
    p.seq_overflow = false;
}

void append(KeyParser& p, uint8_t b) {
    if (p.seq_len < PARSER_SEQ_MAX)
        p.seq[p.seq_len++] = static_cast<char>(b);
    else
        p.seq_overflow = true;
}

void start_utf8(KeyParser& p, uint8_t b) {
    struct Lead { uint8_t lo, hi, need; uint32_t mask, min; };
    constexpr Lead LEADS[] = {
        {0xC2, 0xDF, 1, 0x1F, 0x80},
        {0xE0, 0xEF, 2, 0x0F, 0x800},
        {0xF0, 0xF4, 3, 0x07, 0x10000},
    };
    for (const Lead& l : LEADS) {
        if (b >= l.lo && b <= l.hi) {
            p.state = ParserState::UTF8;
            p.utf8_value = b & l.mask;
            p.utf8_need = l.need;
            p.utf8_min = l.min;
            return;
        }
    }
    to_ground(p);   // a stray continuation byte or an invalid lead: dropped
}

void ground_byte(KeyParser& p, uint8_t b);

// ---- CSI dispatch ----

void dispatch_tilde(KeyParser& p, const CsiParams& a, uint8_t final_mods, bool rxvt) {
    uint32_t number = a.get(0, 0);
    if (!rxvt && number == 27) {
        // modifyOtherKeys: CSI 27 ; modifiers ; character ~
        uint32_t mods_param = a.get(1, 1);
        if (a.count >= 3) emit_unicode_key(p, a.get(2, 0), mods_param >= 1 ? mods_param - 1 : 0, 0, 0, 0);
        return;
    }
    const TildeKey* t = find_row(TILDE_KEYS, &TildeKey::number, static_cast<uint16_t>(std::min<uint32_t>(number, 0xFFFF)));
    if (t == nullptr || a.get(1, 1, 1) == KEY_EVENT_RELEASE) return;
    emit_key(p, t->key, static_cast<uint8_t>(t->mods | final_mods | modifier_bits(a.get(1, 1))));
}

void dispatch_kitty(KeyParser& p, const CsiParams& a) {
    uint32_t code = a.get(0, 0);
    uint32_t mods_param = a.get(1, 1);
    uint32_t mods_all = mods_param >= 1 ? mods_param - 1 : 0;
    bool release = a.get(1, 1, 1) == KEY_EVENT_RELEASE;
    if (const KittyModifier* m = find_row(KITTY_MODIFIERS, &KittyModifier::code, code)) {
        emit_modifier(p, m->shift_bit, !release);
        return;
    }
    if (release) return;
    uint32_t text = a.get(2, 0);
    if (code == 0 && text == 0) return;
    emit_unicode_key(p, code == 0 ? text : code, mods_all, a.get(0, 0, 1), a.get(0, 0, 2), text);
}

void dispatch_csi_params(KeyParser& p, const CsiParams& a, uint8_t final, bool empty);

// Ends a sequence: back to ground with the ESC prefix kept for the key the
// sequence stands for, then the prefix is spent (unless a longer form goes on).
template <typename Dispatch>
void finish_sequence(KeyParser& p, Dispatch dispatch) {
    bool alt = p.alt;
    to_ground(p);
    p.alt = alt;
    dispatch();
    if (p.state == ParserState::GROUND) p.alt = false;
}

void dispatch_csi(KeyParser& p, uint8_t final) {
    CsiParams a;
    bool ok = !p.seq_overflow && parse_params(p.seq, p.seq_len, a);
    bool empty = p.seq_len == 0;
    finish_sequence(p, [&] {
        if (ok) dispatch_csi_params(p, a, final, empty);
    });
}

void dispatch_csi_params(KeyParser& p, const CsiParams& a, uint8_t final, bool empty) {
    if (a.priv == '<') {
        if ((final == 'M' || final == 'm') && a.count == 3 && a.inter == 0)
            emit_mouse(p, a.get(0, 0), a.get(1, 0), a.get(2, 0), final == 'm');
        return;
    }
    if (a.priv != 0) return;   // replies: device attributes, mode and keyboard reports
    if (empty && final == 'M') {
        begin_sequence(p, ParserState::X10_MOUSE);
        return;
    }
    if (empty && final == '[') {
        p.state = ParserState::LINUX_FKEY;
        return;
    }
    for (const RxvtFinal& r : RXVT_FINALS) {
        if (final == r.final && a.inter == 0 && (r.final == '~' || a.count > 0)) {
            dispatch_tilde(p, a, r.mods, r.final != '~');
            return;
        }
    }
    if (a.inter != 0) return;
    if (final == 'u') {
        dispatch_kitty(p, a);
        return;
    }
    if (empty) {
        if (const FinalKey* k = find_row(CSI_RXVT_SHIFT_ARROWS, &FinalKey::final, static_cast<char>(final))) {
            emit_key(p, k->key, k->mods);
            return;
        }
    }
    if (a.get(1, 1, 1) == KEY_EVENT_RELEASE) return;
    uint8_t mods = modifier_bits(a.get(1, 1));
    if (final == 'R') {
        // xterm's F3 with modifiers is CSI 1 ; m R, which is also what a cursor
        // position report on row 1 looks like; any other report is swallowed.
        if (a.count == 2 && a.get(0, 0) == 1) emit_key(p, KeyId::F3, mods);
        return;
    }
    if (const FinalKey* k = find_row(CSI_FINAL_KEYS, &FinalKey::final, static_cast<char>(final)))
        emit_key(p, k->key, static_cast<uint8_t>(k->mods | mods));
    // Anything else (focus reports, window reports, unknown finals) is dropped.
}

void dispatch_ss3_params(KeyParser& p, const CsiParams& a, uint8_t final);

void dispatch_ss3(KeyParser& p, uint8_t final) {
    CsiParams a;
    bool ok = !p.seq_overflow && parse_params(p.seq, p.seq_len, a) && a.priv == 0 && a.inter == 0;
    finish_sequence(p, [&] {
        if (ok) dispatch_ss3_params(p, a, final);
    });
}

void dispatch_ss3_params(KeyParser& p, const CsiParams& a, uint8_t final) {
    // Old xterms send the modifiers as the only parameter: SS3 5 P.
    uint8_t mods = a.count > 0 ? modifier_bits(a.get(a.count - 1, 1)) : 0;
    if (const FinalKey* k = find_row(SS3_FINAL_KEYS, &FinalKey::final, static_cast<char>(final))) {
        emit_key(p, k->key, static_cast<uint8_t>(k->mods | mods));
        return;
    }
    if (final == 'l') emit_key(p, KeyId::CHAR, mods, ',');
    else if (final == 'X') emit_key(p, KeyId::CHAR, mods, '=');
}

// ---- per-state byte handling ----

void esc_byte(KeyParser& p, uint8_t b) {
    switch (b) {
    case '[': begin_sequence(p, ParserState::CSI); return;
    case 'O': begin_sequence(p, ParserState::SS3); return;
    case ']': case 'P': case '_': case '^': case 'X':
        p.state = ParserState::STRING;
        p.intro = static_cast<char>(b);
        p.string_len = 0;
        return;
    case ESC_BYTE:
        // ESC ESC: the first is Alt for whatever follows (rxvt's Alt-cursor keys
        // are ESC ESC [ A); a third ESC makes the first pair Alt-Esc.
        if (p.alt) {
            emit_key(p, KeyId::ESC, MOD_ALT);
            p.alt = false;
        } else {
            p.alt = true;
        }
        return;
    default: break;
    }
    if (b < 0x20 || b == 0x7F) {
        emit_control(p, b, MOD_ALT);
        to_ground(p);
    } else if (b < 0x80) {
        emit_key(p, KeyId::CHAR, MOD_ALT, b);
        to_ground(p);
    } else {
        start_utf8(p, b);
        p.alt = p.state == ParserState::UTF8;
    }
}

void csi_byte(KeyParser& p, uint8_t b) {
    if (b >= 0x40 && b <= 0x7E) {
        dispatch_csi(p, b);
    } else if (b == '$' && (p.seq_len == 0 || std::strchr("<=>?", p.seq[0]) == nullptr)) {
        // rxvt ends Shift + "number ~" keys with '$', which is an intermediate
        // byte for everyone else; replies that use '$' carry a private marker.
        dispatch_csi(p, b);
    } else if (b >= 0x20 && b <= 0x3F) {
        append(p, b);
    } else {
        // A control or non-ASCII byte cuts the sequence: drop it, keep the byte.
        to_ground(p);
        ground_byte(p, b);
    }
}

void ss3_byte(KeyParser& p, uint8_t b) {
    if (b >= 0x40 && b <= 0x7E) {
        dispatch_ss3(p, b);
    } else if (b >= 0x20 && b <= 0x3F) {
        append(p, b);
    } else {
        to_ground(p);
        ground_byte(p, b);
    }
}

void utf8_byte(KeyParser& p, uint8_t b) {
    if ((b & 0xC0) != 0x80) {
        to_ground(p);   // a cut-off character is dropped, the byte is kept
        ground_byte(p, b);
        return;
    }
    p.utf8_value = p.utf8_value << 6 | (b & 0x3F);
    if (--p.utf8_need > 0) return;
    char32_t cp = p.utf8_value;
    uint8_t mods = p.alt ? MOD_ALT : 0;
    to_ground(p);
    bool valid = cp >= p.utf8_min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (valid && cp >= 0xA0) emit_key(p, KeyId::CHAR, mods, cp);   // C1 controls are dropped
}

void ground_byte(KeyParser& p, uint8_t b) {
    if (b == ESC_BYTE) {
        p.state = ParserState::ESC;
        p.alt = false;
    } else if (b < 0x20 || b == 0x7F) {
        emit_control(p, b, 0);
    } else if (b < 0x80) {
        emit_key(p, KeyId::CHAR, 0, b);
    } else {
        start_utf8(p, b);
    }
}

void feed_byte(KeyParser& p, uint8_t b) {
    switch (p.state) {
    case ParserState::GROUND: ground_byte(p, b); break;
    case ParserState::ESC: esc_byte(p, b); break;
    case ParserState::CSI: csi_byte(p, b); break;
    case ParserState::SS3: ss3_byte(p, b); break;
    case ParserState::UTF8: utf8_byte(p, b); break;
    case ParserState::STRING:
        if (b == BEL_BYTE) to_ground(p);
        else if (b == ESC_BYTE) p.state = ParserState::STRING_ESC;
        else ++p.string_len;
        break;
    case ParserState::STRING_ESC:
        if (b == '\\') {
            to_ground(p);   // string terminator: the reply is swallowed
        } else {
            // The string was cut off: drop it; the ESC starts something new.
            to_ground(p);
            p.state = ParserState::ESC;
            esc_byte(p, b);
        }
        break;
    case ParserState::X10_MOUSE:
        append(p, b);
        if (p.seq_len == 3) {
            // Three bytes, each value + 32: button code, column, row.
            auto v = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(p.seq[i])); };
            uint32_t button = v(0) >= 32 ? v(0) - 32 : 0;
            uint32_t column = v(1) >= 32 ? v(1) - 32 : 0;
            uint32_t row = v(2) >= 32 ? v(2) - 32 : 0;
            bool release = (button & 3) == 3 && (button & (32 | 64)) == 0;
            bool alt = p.alt;
            to_ground(p);
            p.alt = alt;
            emit_mouse(p, button, column, row, release);
        }
        break;
    case ParserState::LINUX_FKEY: {
        const FinalKey* k = find_row(LINUX_FKEYS, &FinalKey::final, static_cast<char>(b));
        finish_sequence(p, [&] {
            if (k != nullptr) emit_key(p, k->key, 0);
        });
        if (k == nullptr && (b < 0x20 || b >= 0x7F)) ground_byte(p, b);
        break;
    }
    }
}

}  // namespace

void parser_init(KeyParser& p, ParserSink sink, void* context) {
    p = KeyParser{};
    p.sink = sink;
    p.context = context;
}

void parser_reset(KeyParser& p) { to_ground(p); }

bool parser_pending(const KeyParser& p) { return p.state != ParserState::GROUND; }

uint32_t parser_deadline(const KeyParser& p) { return p.last_byte_ms + PARSER_ESC_TIMEOUT_MS; }

void parser_check_timeout(KeyParser& p, uint32_t now_ms) {
    if (!parser_pending(p) || now_ms - p.last_byte_ms < PARSER_ESC_TIMEOUT_MS) return;
    // Only an introducer with nothing after it was a key typed with Alt.
    bool alt = p.alt;
    char32_t alt_char = 0;
    switch (p.state) {
    case ParserState::ESC:
        emit_key(p, KeyId::ESC, alt ? MOD_ALT : 0);
        break;
    case ParserState::CSI: if (p.seq_len == 0) alt_char = '['; break;
    case ParserState::SS3: if (p.seq_len == 0) alt_char = 'O'; break;
    case ParserState::STRING: if (p.string_len == 0) alt_char = static_cast<unsigned char>(p.intro); break;
    default: break;
    }
    to_ground(p);
    if (alt_char != 0) emit_key(p, KeyId::CHAR, MOD_ALT, alt_char);
}

void parser_feed(KeyParser& p, const char* bytes, size_t n, uint32_t now_ms) {
    parser_check_timeout(p, now_ms);
    for (size_t i = 0; i < n; ++i) feed_byte(p, static_cast<uint8_t>(bytes[i]));
    p.last_byte_ms = now_ms;
}
