#pragma once
// The screen reader of the terminal tests: libvterm in the test process. Bytes a
// program wrote go in; cells (text and colours), rows, the cursor and the modes
// the program set come out, and whatever the terminal would send back (answers
// to queries, typed keys, mouse reports) waits in replies(). The end-to-end
// session reads its program's screen through it; tests of what the presenter or
// a title screen writes feed it directly.
#include <vterm.h>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Modifier sets: VTERM_MOD_CTRL | VTERM_MOD_SHIFT.
constexpr VTermModifier operator|(VTermModifier a, VTermModifier b) {
    return static_cast<VTermModifier>(static_cast<int>(a) | static_cast<int>(b));
}

// A colour as the terminal holds it: the default, a palette index, or 24-bit RGB.
struct E2eColor {
    enum Kind : uint8_t { DEFAULT, INDEXED, RGB };
    Kind kind = DEFAULT;
    uint8_t index = 0;  // INDEXED: 0-255 (0-7 SGR 30-37, 8-15 SGR 90-97)
    uint8_t r = 0, g = 0, b = 0;  // RGB
    bool operator==(const E2eColor&) const = default;
};
constexpr E2eColor e2e_default() { return {}; }
constexpr E2eColor e2e_indexed(uint8_t i) { return {E2eColor::INDEXED, i, 0, 0, 0}; }
constexpr E2eColor e2e_rgb(uint8_t r, uint8_t g, uint8_t b) { return {E2eColor::RGB, 0, r, g, b}; }
std::string e2e_color_name(const E2eColor& c);  // "default", "idx 12", "rgb(1,2,3)"
std::ostream& operator<<(std::ostream& os, const E2eColor& c);

// One screen cell. text is the character in UTF-8 (" " for an empty cell, "" for
// the right half of a wide character).
struct E2eCell {
    std::string text;
    E2eColor fg, bg;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    int width = 1;
};

// Terminal state the program sets through libvterm's properties.
struct E2eModes {
    bool alt_screen = false;
    bool cursor_visible = true;
    int mouse = VTERM_PROP_MOUSE_NONE;  // VTERM_PROP_MOUSE_CLICK / _DRAG / _MOVE
    int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool cursor_blink = false;
    std::string title;
};

class VtermScreen {
public:
    // utf8 false: the terminal reads bytes as one character each.
    VtermScreen(int rows, int cols, bool utf8 = true);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int cols);
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // The cell as libvterm holds it, and the same as text and colours.
    VTermScreenCell raw_cell(int row, int col) const;
    E2eCell cell(int row, int col) const;
    std::string row_text(int row) const;       // trailing blanks removed
    std::vector<std::string> screen_lines() const;  // every row, trailing blanks removed
    std::string screen_text() const;           // screen_lines joined with '\n'
    std::optional<VTermPos> find_text(std::string_view text) const;  // first hit, by rows
    VTermPos cursor() const { return cursor_; }
    const E2eModes& modes() const { return modes_; }
    const E2eModes& reset_modes() const { return reset_modes_; }  // as a reset leaves them
    int bells() const { return bells_; }

    // Keys and the mouse as the terminal encodes them: the bytes go to replies().
    VTerm* vt() const { return vt_; }
    std::string& replies() { return replies_; }

private:
    static void on_output(const char* s, size_t len, void* user);
    static int on_settermprop(VTermProp prop, VTermValue* val, void* user);
    static int on_movecursor(VTermPos pos, VTermPos oldpos, int visible, void* user);
    static int on_bell(void* user);

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int rows_ = 25;
    int cols_ = 80;
    E2eModes modes_;
    E2eModes reset_modes_;
    VTermPos cursor_{0, 0};
    int bells_ = 0;
    std::string replies_;
};
