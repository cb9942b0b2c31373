// The screen reader: libvterm fed in the test process (see vterm_screen.h).
#include "vterm_screen.h"

#include <cstdio>
#include <ostream>

namespace {

// Encodes one code point as UTF-8, choosing the byte count by range: under 0x80 one byte, under
// 0x800 two, under 0x10000 three, otherwise four. For example, U+00E9 (233) gives 0xC0|(233>>6) =
// 0xC3, then 0x80|(233&0x3F) = 0xA9.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The default flag is tested first because libvterm sets it alongside an indexed or RGB type, so a
// default colour would otherwise report its underlying value.
E2eColor color_of(const VTermColor& c) {
    if (c.type & VTERM_COLOR_DEFAULT_MASK) return e2e_default();
    if (VTERM_COLOR_IS_INDEXED(&c)) return e2e_indexed(c.indexed.idx);
    return e2e_rgb(c.rgb.red, c.rgb.green, c.rgb.blue);
}

}  // namespace

// Gives the names that test failure messages print. The "?" after the switch is reached only for a
// kind outside the enum.
std::string e2e_color_name(const E2eColor& c) {
    switch (c.kind) {
    case E2eColor::DEFAULT: return "default";
    case E2eColor::INDEXED: return "idx " + std::to_string(c.index);
    case E2eColor::RGB:
        return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
               std::to_string(c.b) + ")";
    }
    return "?";
}

// Lets gtest assertions on E2eColor print the readable name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const E2eColor& c) { return os << e2e_color_name(c); }

// One static callback table serves every instance; each instance passes its own this as the user
// pointer, and the static functions cast it back.
VtermScreen::VtermScreen(int rows, int cols, bool utf8) : rows_(rows), cols_(cols) {
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    vterm_output_set_callback(vt_, &VtermScreen::on_output, this);
    screen_ = vterm_obtain_screen(vt_);
    // With the alternate screen enabled, a program's switch to the alternate buffer really changes
    // buffers and reaches on_settermprop as VTERM_PROP_ALTSCREEN.
    vterm_screen_enable_altscreen(screen_, 1);
    static const VTermScreenCallbacks callbacks = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = &VtermScreen::on_movecursor,
        .settermprop = &VtermScreen::on_settermprop,
        .bell = &VtermScreen::on_bell,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // The reset runs after the callbacks are installed, so the properties it announces reach
    // on_settermprop. The modes it leaves are then kept as reset_modes_.
    vterm_screen_reset(screen_, 1);
    reset_modes_ = modes_;
}

// The screen comes from vterm_obtain_screen on vt_, so freeing vt_ also releases screen_.
VtermScreen::~VtermScreen() { vterm_free(vt_); }

// Any answers the fed bytes provoke, such as replies to queries, are appended to replies_ through
// on_output during the write.
void VtermScreen::feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

// rows_ and cols_ change before libvterm resizes, so row_text, screen_lines and find_text walk the
// new size.
void VtermScreen::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
}

// Output only ever accumulates here; tests drain it through the non-const replies() reference.
void VtermScreen::on_output(const char* s, size_t len, void* user) {
    static_cast<VtermScreen*>(user)->replies_.append(s, len);
}

int VtermScreen::on_settermprop(VTermProp prop, VTermValue* val, void* user) {
    E2eModes& m = static_cast<VtermScreen*>(user)->modes_;
    switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: m.cursor_visible = val->boolean; break;
    case VTERM_PROP_CURSORBLINK: m.cursor_blink = val->boolean; break;
    case VTERM_PROP_ALTSCREEN: m.alt_screen = val->boolean; break;
    // A null title string is stored as an empty title.
    case VTERM_PROP_TITLE: m.title = val->string ? val->string : ""; break;
    case VTERM_PROP_CURSORSHAPE: m.cursor_shape = val->number; break;
    case VTERM_PROP_MOUSE: m.mouse = val->number; break;
    default: break;
    }
    return 1;  // accepted: libvterm applies it (mouse encoding, alternate buffer)
}

// Keeps only the new position; cursor visibility comes separately through
// VTERM_PROP_CURSORVISIBLE.
int VtermScreen::on_movecursor(VTermPos pos, VTermPos, int, void* user) {
    static_cast<VtermScreen*>(user)->cursor_ = pos;
    return 1;
}

// Counts every BEL since construction; the count is never reset.
int VtermScreen::on_bell(void* user) {
    static_cast<VtermScreen*>(user)->bells_++;
    return 1;
}

// The cell is zero-initialised, so a position that vterm_screen_get_cell rejects comes back as an
// all-zero cell.
VTermScreenCell VtermScreen::raw_cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    return c;
}

E2eCell VtermScreen::cell(int row, int col) const {
    E2eCell out;
    VTermScreenCell c{};
    // Outside the screen the default E2eCell is returned: empty text, width 1 and default colours.
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &c)) return out;
    if (c.chars[0] == static_cast<uint32_t>(-1)) {
        out.text = "";  // right half of a wide character
    } else if (c.chars[0] == 0) {
        out.text = " ";
    } else {
        // Combining characters follow the base character in chars[]. The list ends at the first 0
        // or at VTERM_MAX_CHARS_PER_CELL.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; i++)
            append_utf8(out.text, c.chars[i]);
    }
    out.fg = color_of(c.fg);
    out.bg = color_of(c.bg);
    out.bold = c.attrs.bold;
    // The underline attribute holds a style number, so any nonzero style counts as underlined.
    out.underline = c.attrs.underline != 0;
    out.blink = c.attrs.blink;
    out.reverse = c.attrs.reverse;
    out.width = c.width;
    return out;
}

// A wide character adds its bytes once, because its right half has empty text.
std::string VtermScreen::row_text(int row) const {
    std::string line;
    if (row < 0 || row >= rows_) return line;
    for (int col = 0; col < cols_; col++) line += cell(row, col).text;
    // For a row of all blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // line is erased. For "ab  ", the last non-blank is at 1, so the line is cut from 2 to "ab".
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::vector<std::string> VtermScreen::screen_lines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < rows_; row++) lines.push_back(row_text(row));
    return lines;
}

// Rows are joined with '\n' and there is no final newline. Rows "a", "" and "b" give "a\n\nb".
std::string VtermScreen::screen_text() const {
    std::string text;
    for (int row = 0; row < rows_; row++) {
        if (row) text += '\n';
        text += row_text(row);
    }
    return text;
}

std::optional<VTermPos> VtermScreen::find_text(std::string_view text) const {
    for (int row = 0; row < rows_; row++) {
        // Columns count cells, not bytes; a hit must start where a character does.
        std::string line;
        // Maps each byte of line to its column. For "é" at column 0 and "x" at column 1, line is 3
        // bytes and the map is {0, -1, 1}.
        std::vector<int> col_at_byte;  // -1 inside a character
        for (int col = 0; col < cols_; col++) {
            std::string t = cell(row, col).text;
            // Skipping the empty right half of a wide character keeps line free of gaps, so a
            // match spans it.
            if (t.empty()) continue;
            col_at_byte.push_back(col);
            col_at_byte.resize(line.size() + t.size(), -1);
            line += t;
        }
        // A hit that starts on a continuation byte is passed over, and the search resumes one byte
        // later. Matches never cross rows.
        for (size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
            if (col_at_byte[at] >= 0) return VTermPos{row, col_at_byte[at]};
        }
    }
    return std::nullopt;
}
