// Key sequences of xterm, the Linux console, rxvt and kitty, and what the
// parser and the key mapper make of them: the exact BIOS key codes. Every case
// runs twice, once as one read and once one byte at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/key_parser.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/input/keys.h"

namespace {

// One scenario: a name shown in failure traces, the raw bytes as the terminal would send them, and
// the exact key codes expected in order. An empty list means the bytes must queue no key at all.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<uint16_t> keys;
};

// Collects every queued key by reading until kbd_peek reports 0, so a case sees all the keys its
// bytes produced. Because 0 ends the loop, no case can expect a key code of 0.
std::vector<uint16_t> drain_keys() {
    std::vector<uint16_t> keys;
    while (kbd_peek() != 0) keys.push_back(kbd_read());
    return keys;
}

// The whole sequence in one read, then time enough for any Esc timeout.
std::vector<uint16_t> feed_whole(const std::string& bytes) {
    // Clearing the backend first keeps a pending Esc, a half-read sequence or an unread key of the
    // previous case from carrying over into this one.
    headless_reset();
    headless_push_bytes(bytes.data(), bytes.size());
    // 100 ms on the virtual clock is well past the Esc timeout, which the timeout test places
    // between 29 and 30 ms. So a trailing lone Esc or a cut-off sequence is settled before the
    // keys are read.
    headless_advance(100);
    return drain_keys();
}

// One byte per read, 5 ms apart (a slow link), then the same timeout.
std::vector<uint16_t> feed_bytewise(const std::string& bytes) {
    headless_reset();
    for (char c : bytes) {
        headless_push_bytes(&c, 1);
        // Each 5 ms gap stays under the Esc timeout, so a sequence split across reads must be put
        // back together. For example, "\x1b[A" arrives as three reads over 15 ms and must still
        // give KEY_UP, not separate keys.
        headless_advance(5);
    }
    headless_advance(100);
    return drain_keys();
}

void run_cases(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        // Both feeds must give the same list. The trace names the case when either one differs,
        // since one test runs all its cases in this loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feed_whole(c.bytes), c.keys);
        EXPECT_EQ(feed_bytewise(c.bytes), c.keys);
    }
}

using S = std::string;

// Each single byte gives one key, with the byte itself in the low byte of the code (0x1E61 for
// "a"). LF is Ctrl-Enter while CR is Enter, and DEL and BS both give Backspace. The NUL of Ctrl-2
// is built with S("\0", 1) because a plain literal would end at the NUL and send no byte.
TEST(ParserKeys, PlainCharactersAndControls) {
    run_cases({
        {"letter", "a", {0x1E61}},
        {"capital", "A", {0x1E41}},
        {"digit", "1", {0x0231}},
        {"shifted digit", "!", {0x0221}},
        {"space", " ", {KEY_SPACE}},
        {"punctuation", "[]\\;'`,./-=", {0x1A5B, 0x1B5D, 0x2B5C, 0x273B, 0x2827, 0x2960, 0x332C, 0x342E, 0x352F, 0x0C2D, 0x0D3D}},
        {"shifted punctuation", "{}|:\"~<>?_+", {0x1A7B, 0x1B7D, 0x2B7C, 0x273A, 0x2822, 0x297E, 0x333C, 0x343E, 0x353F, 0x0C5F, 0x0D2B}},
        {"Enter", "\r", {KEY_ENTER}},
        {"LF is Ctrl-Enter", "\n", {0x1C0A}},
        {"Tab", "\t", {KEY_TAB}},
        {"Backspace as DEL", "\x7f", {KEY_BACKSPACE}},
        {"Backspace as BS", "\x08", {KEY_BACKSPACE}},
        {"Ctrl-A", "\x01", {0x1E01}},
        {"Ctrl-C", "\x03", {0x2E03}},
        {"Ctrl-Z", "\x1a", {0x2C1A}},
        {"Ctrl-2", S("\0", 1), {0x0300}},
        {"Ctrl-backslash", "\x1c", {0x2B1C}},
        {"Ctrl-]", "\x1d", {0x1B1D}},
        {"Ctrl-6", "\x1e", {0x071E}},
        {"Ctrl-minus", "\x1f", {0x0C1F}},
        {"word", "Ab1", {0x1E41, 0x3062, 0x0231}},
    });
}

// UTF-8 input is decoded and turned into the code page 437 byte of that character, placed in the
// low byte with a zero high byte (é gives 0x0082). A character the page lacks gives no key.
// Malformed UTF-8 is dropped, while the ASCII byte after it still comes through.
TEST(ParserKeys, Utf8ThroughCodePage437) {
    run_cases({
        {"e acute", "\xc3\xa9", {0x0082}},
        {"u umlaut", "\xc3\xbc", {0x0081}},
        {"pound", "\xc2\xa3", {0x009C}},
        {"box drawing", "\xe2\x95\x94", {0x00C9}},
        {"no code page 437 byte", "\xe2\x82\xac", {}},
        {"invalid lead byte", "\xff" "a", {0x1E61}},
        {"cut-off character", "\xc3" "a", {0x1E61}},
        {"overlong form", "\xc0\xa1" "b", {0x3062}},
        {"surrogate", "\xed\xa0\x80" "b", {0x3062}},
        {"Alt with a non-US character", "\x1b\xc3\xa9", {}},
    });
}

// The CSI and SS3 forms of a key map to the same code. A second parameter is the xterm modifier
// value: 2 Shift, 3 Alt, 5 Ctrl, 7 Ctrl-Alt. Where the BIOS has no code for a combination, as with
// Shift-Right, the plain key is kept, and Ctrl-Alt takes the Alt code.
TEST(ParserKeys, XtermCursorAndFunctionKeys) {
    run_cases({
        {"Up", "\x1b[A", {KEY_UP}},
        {"Down", "\x1b[B", {KEY_DOWN}},
        {"Right", "\x1b[C", {KEY_RIGHT}},
        {"Left", "\x1b[D", {KEY_LEFT}},
        {"Home", "\x1b[H", {KEY_HOME}},
        {"End", "\x1b[F", {KEY_END}},
        {"application Up", "\x1bOA", {KEY_UP}},
        {"application Home", "\x1bOH", {KEY_HOME}},
        {"application End", "\x1bOF", {KEY_END}},
        {"F1", "\x1bOP", {KEY_F1}},
        {"F2", "\x1bOQ", {0x3C00}},
        {"F3", "\x1bOR", {0x3D00}},
        {"F4", "\x1bOS", {0x3E00}},
        {"F5", "\x1b[15~", {0x3F00}},
        {"F6", "\x1b[17~", {0x4000}},
        {"F9", "\x1b[20~", {0x4300}},
        {"F10", "\x1b[21~", {KEY_F10}},
        {"F11", "\x1b[23~", {0x8500}},
        {"F12", "\x1b[24~", {0x8600}},
        {"Ins", "\x1b[2~", {KEY_INS}},
        {"Del", "\x1b[3~", {KEY_DEL}},
        {"PgUp", "\x1b[5~", {KEY_PGUP}},
        {"PgDn", "\x1b[6~", {KEY_PGDN}},
        {"Shift-Tab", "\x1b[Z", {KEY_SHIFT_TAB}},
        {"Ctrl-Home", "\x1b[1;5H", {KEY_CTRL_HOME}},
        {"Ctrl-End", "\x1b[1;5F", {KEY_CTRL_END}},
        {"Alt-F6", "\x1b[17;3~", {KEY_ALT_F6}},
        {"Shift-F1", "\x1b[1;2P", {0x5400}},
        {"Ctrl-F1", "\x1b[1;5P", {0x5E00}},
        {"Alt-F1", "\x1b[1;3P", {0x6800}},
        {"Shift-F3", "\x1b[1;2R", {0x5600}},
        {"Shift-F10", "\x1b[21;2~", {0x5D00}},
        {"Ctrl-F12", "\x1b[24;5~", {0x8A00}},
        {"Ctrl-Up", "\x1b[1;5A", {0x8D00}},
        {"Alt-Left", "\x1b[1;3D", {0x9B00}},
        {"Shift-Right keeps the plain code", "\x1b[1;2C", {KEY_RIGHT}},
        {"Ctrl-PgUp", "\x1b[5;5~", {0x8400}},
        {"Ctrl-PgDn", "\x1b[6;5~", {0x7600}},
        {"Alt-Ins", "\x1b[2;3~", {0xA200}},
        {"Ctrl-Alt-Del: Alt wins", "\x1b[3;7~", {0xA300}},
        {"old xterm SS3 modifiers", "\x1bO5P", {0x5E00}},
        {"keypad Enter", "\x1bOM", {KEY_ENTER}},
        {"application keypad digit", "\x1bOw", {0x4737}},
        {"application keypad star", "\x1bOj", {0x372A}},
        {"two keys in one read", "\x1b[A\x1b[B", {KEY_UP, KEY_DOWN}},
    });
}

// An Esc followed by another byte before its timeout is read as Alt with that key. Letters and
// digits give a zero low byte, Shift is dropped and Alt beats Ctrl, but Alt-Space keeps its
// character. With three Escs, the first two pair up as Alt-Esc and the third times out as a plain
// Esc.
TEST(ParserKeys, AltAsEscPrefix) {
    run_cases({
        {"Alt-a", "\x1b" "a", {0x1E00}},
        {"Alt-Shift-a", "\x1b" "A", {0x1E00}},
        {"Alt-1", "\x1b" "1", {0x7800}},
        {"Alt-=", "\x1b=", {0x8300}},
        {"Alt-Enter", "\x1b\r", {0x1C00}},
        {"Alt-Backspace", "\x1b\x7f", {0x0E00}},
        {"Alt-Tab", "\x1b\t", {0xA500}},
        {"Alt-Ctrl-A: Alt wins", "\x1b\x01", {0x1E00}},
        {"Alt-Space", "\x1b ", {0x3920}},
        {"Alt-Esc", "\x1b\x1b", {0x0100}},
        {"Alt-Esc then Esc", "\x1b\x1b\x1b", {0x0100, KEY_ESC}},
    });
}

// xterm's CSI 27;modifier;code~ form and the CSI code;modifier u form reach keys that no single
// byte can carry, such as Ctrl-I apart from Tab (0x1709, not KEY_TAB). A combination with no BIOS
// code, as Ctrl-1, gives nothing.
TEST(ParserKeys, ModifyOtherKeys) {
    run_cases({
        {"Ctrl-I apart from Tab", "\x1b[27;5;105~", {0x1709}},
        {"Alt-a", "\x1b[27;3;97~", {0x1E00}},
        {"Shift-Enter", "\x1b[27;2;13~", {KEY_ENTER}},
        {"Ctrl-Enter", "\x1b[27;5;13~", {0x1C0A}},
        {"Ctrl-Shift-A", "\x1b[27;6;65~", {0x1E01}},
        {"Shift-Space", "\x1b[27;2;32~", {KEY_SPACE}},
        {"Ctrl-1 has no code", "\x1b[27;5;49~", {}},
        {"CSI u form", "\x1b[105;5u", {0x1709}},
    });
}

// The Linux console sends F1 to F5 as CSI [ followed by a letter, and Home and End as CSI 1~ and
// 4~. An unknown letter after CSI [ is dropped with its sequence, so only the "q" after it becomes
// a key.
TEST(ParserKeys, LinuxConsole) {
    run_cases({
        {"F1", "\x1b[[A", {KEY_F1}},
        {"F2", "\x1b[[B", {0x3C00}},
        {"F5", "\x1b[[E", {0x3F00}},
        {"Home", "\x1b[1~", {KEY_HOME}},
        {"End", "\x1b[4~", {KEY_END}},
        {"Shift-F3", "\x1b[25~", {0x5600}},
        {"Shift-F5", "\x1b[28~", {0x5800}},
        {"Shift-F10", "\x1b[34~", {0x5D00}},
        {"keypad 5", "\x1b[G", {0x4C00}},
        {"Alt-x", "\x1bx", {0x2D00}},
        {"unknown letter after CSI [", "\x1b[[Zq", {0x1071}},
        {"Alt-F1", "\x1b\x1b[[A", {0x6800}},
    });
}

// rxvt marks modifiers in the final byte rather than in a parameter: ^ for Ctrl, $ for Shift, @
// for Ctrl-Shift. A lowercase final after CSI marks Shift on cursor keys, and after SS3 it marks
// Ctrl; Alt is a leading Esc.
TEST(ParserKeys, Rxvt) {
    run_cases({
        {"Home", "\x1b[7~", {KEY_HOME}},
        {"End", "\x1b[8~", {KEY_END}},
        {"F1", "\x1b[11~", {KEY_F1}},
        {"F4", "\x1b[14~", {0x3E00}},
        {"Ctrl-Home", "\x1b[7^", {KEY_CTRL_HOME}},
        {"Ctrl-End", "\x1b[8^", {KEY_CTRL_END}},
        {"Shift-Ins", "\x1b[2$", {KEY_INS}},
        {"Shift-F11", "\x1b[23$", {0x8700}},
        {"Ctrl-F1", "\x1b[11^", {0x5E00}},
        {"Ctrl-Shift-Del", "\x1b[3@", {0x9300}},
        {"Shift-Up", "\x1b[a", {KEY_UP}},
        {"Shift-Left", "\x1b[d", {KEY_LEFT}},
        {"Ctrl-Up", "\x1bOa", {0x8D00}},
        {"Ctrl-Right", "\x1bOc", {0x7400}},
        {"Alt-Up", "\x1b\x1b[A", {0x9800}},
        {"Alt-F1", "\x1b\x1b[11~", {0x6800}},
    });
}

// kitty sends CSI code[:shifted[:base]];modifiers[:event];text u, where modifiers is 1 plus the
// modifier bits, so 129 adds Num Lock and 65 adds Caps Lock. A release (event 3) gives no key and
// a repeat (event 2) gives it again. Text beats the key number, the base-layout key is used under
// Ctrl, and lock, media and modifier keys give nothing.
TEST(ParserKeys, KittyKeyboardProtocol) {
    run_cases({
        {"Esc", "\x1b[27u", {KEY_ESC}},
        {"Enter", "\x1b[13u", {KEY_ENTER}},
        {"Tab", "\x1b[9u", {KEY_TAB}},
        {"Shift-Tab", "\x1b[9;2u", {KEY_SHIFT_TAB}},
        {"Backspace", "\x1b[127u", {KEY_BACKSPACE}},
        {"Ctrl-Backspace", "\x1b[127;5u", {0x0E7F}},
        {"a", "\x1b[97u", {0x1E61}},
        {"Shift-a without alternates", "\x1b[97;2u", {0x1E41}},
        {"Shift-a with the shifted key", "\x1b[97:65;2u", {0x1E41}},
        {"Shift-1 with text", "\x1b[49:33;2;33u", {0x0221}},
        {"Caps Lock a", "\x1b[97;65u", {0x1E41}},
        {"Ctrl-a", "\x1b[97;5u", {0x1E01}},
        {"Alt-a", "\x1b[97;3u", {0x1E00}},
        {"Ctrl on another layout: the US key", "\x1b[1089::99;5u", {0x2E03}},
        {"e acute", "\x1b[233u", {0x0082}},
        {"text on a non-US layout wins", "\x1b[50;1;233u", {0x0082}},
        {"press, repeat, release", "\x1b[97u\x1b[97;1:2u\x1b[97;1:3u", {0x1E61, 0x1E61}},
        {"cursor key release", "\x1b[1;1:3A", {}},
        {"cursor key with event type", "\x1b[1;5:1H", {KEY_CTRL_HOME}},
        {"F3", "\x1b[13~", {0x3D00}},
        {"F3 released", "\x1b[13;1:3~", {}},
        {"keypad 0 with Num Lock", "\x1b[57399;129u", {0x5230}},
        {"keypad Enter", "\x1b[57414u", {KEY_ENTER}},
        {"keypad Home", "\x1b[57423u", {KEY_HOME}},
        {"keypad minus", "\x1b[57412u", {0x4A2D}},
        {"Caps Lock key", "\x1b[57358u", {}},
        {"media key", "\x1b[57428u", {}},
        {"modifier keys give no key", "\x1b[57441;2u\x1b[57441;1:3u", {}},
        {"text only", "\x1b[0;;228u", {0x0084}},
    });
}

// A reply must be consumed to its end, including OSC, DCS and APC strings ended by BEL or by ESC
// \. Paste markers vanish while the pasted text arrives as typed keys.
TEST(ParserKeys, TerminalRepliesAreSwallowed) {
    // Each reply is followed by "x": the reply gives nothing, the key survives.
    run_cases({
        {"primary device attributes", "\x1b[?62;22c" "x", {0x2D78}},
        {"secondary device attributes", "\x1b[>1;10;0c" "x", {0x2D78}},
        {"cursor position report", "\x1b[12;40R" "x", {0x2D78}},
        {"kitty keyboard flags", "\x1b[?31u" "x", {0x2D78}},
        {"mode report", "\x1b[?2026;2$y" "x", {0x2D78}},
        {"OSC colour ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07" "x", {0x2D78}},
        {"OSC colour ended by ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\" "x", {0x2D78}},
        {"DCS version", "\x1bP>|xterm(379)\x1b\\" "x", {0x2D78}},
        {"APC", "\x1b_Gi=1;OK\x1b\\" "x", {0x2D78}},
        {"focus in", "\x1b[I" "x", {0x2D78}},
        {"paste markers", "\x1b[200~ab\x1b[201~", {0x1E61, 0x3062}},
        {"window report", "\x1b[8;25;80t" "x", {0x2D78}},
    });
}

// An unknown or malformed sequence is consumed up to its final byte and gives nothing, so the
// trailing "y" is the only key. An Esc inside a CSI starts a new sequence, and a control byte ends
// the CSI and counts as a key itself.
TEST(ParserKeys, UnknownAndMalformedSequencesAreDroppedWhole) {
    // 200 parameter digits make this far longer than any real key sequence, and neither the digits
    // nor the final "A" may turn into keys.
    std::string overlong = "\x1b[" + std::string(200, '1') + "A" "y";
    run_cases({
        {"unknown final", "\x1b[99x" "y", {0x1579}},
        {"unknown tilde number", "\x1b[99~" "y", {0x1579}},
        {"many parameters", "\x1b[1;2;3;4;5;6;7;8;9;10q" "y", {0x1579}},
        {"huge parameter", "\x1b[99999999999999999999~" "y", {0x1579}},
        {"overlong sequence", overlong, {0x1579}},
        {"parameter after intermediate", "\x1b[1 2q" "y", {0x1579}},
        {"private marker in the middle", "\x1b[1?2A" "y", {0x1579}},
        {"unknown SS3 final", "\x1bOz" "y", {0x1579}},
        {"ESC inside CSI restarts", "\x1b[1;\x1b[B", {KEY_DOWN}},
        {"control byte cuts CSI", "\x1b[1;\r", {KEY_ENTER}},
        {"cut-off string then Esc sequence", "\x1b]11;rgb\x1b[A", {KEY_UP}},
        {"SGR mouse with two parameters", "\x1b[<0;5M" "y", {0x1579}},
        {"urxvt mouse form", "\x1b[32;10;5M" "y", {0x1579}},
    });
}

// Each case feeds its first bytes, waits pause_ms, then feeds the rest. A 29 ms pause still joins
// Esc and "a" into Alt-a, while 30 ms splits them. An introducer left alone past the timeout
// becomes Alt with its second byte. A cut-off sequence or UTF-8 character is dropped, so the next
// byte stands alone.
TEST(ParserKeys, EscTimeoutOnTheVirtualClock) {
    struct TimeoutCase {
        const char* name;
        std::string first;
        uint32_t pause_ms;
        std::string then;
        std::vector<uint16_t> keys;
    };
    const TimeoutCase cases[] = {
        {"Esc within the timeout is Alt", "\x1b", 29, "a", {0x1E00}},
        {"Esc after the timeout is Esc", "\x1b", 30, "a", {KEY_ESC, 0x1E61}},
        {"lone CSI introducer is Alt-[", "\x1b[", 40, "", {0x1A00}},
        {"lone SS3 introducer is Alt-O", "\x1bO", 40, "", {0x1800}},
        {"lone DCS introducer is Alt-P", "\x1bP", 40, "", {0x1900}},
        {"lone OSC introducer is Alt-]", "\x1b]", 40, "", {0x1B00}},
        {"double Esc is Alt-Esc", "\x1b\x1b", 40, "", {0x0100}},
        {"cut-off CSI is dropped", "\x1b[1;", 40, "a", {0x1E61}},
        {"cut-off string is dropped", "\x1b]11;rgb", 40, "x", {0x2D78}},
        {"cut-off X10 mouse is dropped", "\x1b[M ", 40, "x", {0x2D78}},
        {"cut-off UTF-8 is dropped", "\xe2\x95", 40, "x", {0x2D78}},
    };
    // run_cases is not used because the pause between the two parts is what is tested, and a
    // byte-at-a-time feed would add gaps of its own.
    for (const TimeoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        headless_push_bytes(c.first.data(), c.first.size());
        headless_advance(c.pause_ms);
        headless_push_bytes(c.then.data(), c.then.size());
        headless_advance(100);
        EXPECT_EQ(drain_keys(), c.keys);
    }
}

TEST(ParserKeys, LoneEscWaitsForItsTimeoutBeforeItIsAKey) {
    headless_reset();
    headless_push_bytes("\x1b", 1);
    // One millisecond short of PARSER_ESC_TIMEOUT_MS nothing is queued yet. The next millisecond
    // turns the Esc into a key, so it appears exactly when the timeout runs out and not before.
    headless_advance(PARSER_ESC_TIMEOUT_MS - 1);
    EXPECT_EQ(kbd_peek(), 0);
    headless_advance(1);
    EXPECT_EQ(drain_keys(), std::vector<uint16_t>{KEY_ESC});
}

}  // namespace
