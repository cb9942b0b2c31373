/*
 * Wraps one libvterm terminal so a test can write a presenter's output bytes into it and read back
 * the cells and cursor position it produced. Cursor visibility, shape and blink are not read from
 * libvterm's state. Instead, the settermprop callback writes them into the three fields, which
 * start at their initial values. The constructor turns on UTF-8 (unless told not to), installs the
 * callback, enables the alternate screen and then resets. feed flushes damage after each write, so
 * cells read afterwards reflect every byte fed so far.
 */
#pragma once
// A terminal emulator in the test process (libvterm): the presenter's bytes go
// in, its cells, colours and cursor come out for comparison with the buffer.
#include <vterm.h>

#include <string>

struct VtermHarness {
    VTerm* vt;
    VTermScreen* screen;
    VTermState* state;
    bool cursor_visible = true;
    int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool cursor_blink = true;

    VtermHarness(int rows, int columns, bool utf8 = true) {
        vt = vterm_new(rows, columns);
        vterm_set_utf8(vt, utf8 ? 1 : 0);
        screen = vterm_obtain_screen(vt);
        state = vterm_obtain_state(vt);
        // The callback table is a function-local static shared by every harness, so it outlives
        // each screen it is given to; `this` goes in as user data so on_termprop can find the
        // right instance.
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks c{};
            c.settermprop = &VtermHarness::on_termprop;
            return c;
        }();
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_enable_altscreen(screen, 1);
        // The hard reset comes after the callbacks are installed, so any property changes it
        // reports reach on_termprop.
        vterm_screen_reset(screen, 1);
    }
    ~VtermHarness() { vterm_free(vt); }
    // Copying is forbidden because each copy's destructor would free the same VTerm.
    VtermHarness(const VtermHarness&) = delete;
    VtermHarness& operator=(const VtermHarness&) = delete;

    void feed(const std::string& bytes) {
        vterm_input_write(vt, bytes.data(), bytes.size());
        vterm_screen_flush_damage(screen);
    }
    void resize(int rows, int columns) { vterm_set_size(vt, rows, columns); }

    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen, VTermPos{row, column}, &c);
        return c;
    }
    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(state, &pos);
        return pos;
    }

    // Only the three cursor properties are recorded and every other property is ignored; the
    // return of 1 tells libvterm the property was accepted.
    static int on_termprop(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<VtermHarness*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            self->cursor_visible = value->boolean;
        } else if (prop == VTERM_PROP_CURSORSHAPE) {
            self->cursor_shape = value->number;
        } else if (prop == VTERM_PROP_CURSORBLINK) {
            self->cursor_blink = value->boolean;
        }
        return 1;
    }
};
