#pragma once
// The end-to-end harness: runs a program on a pseudo-terminal and plays the
// terminal for it with an in-process libvterm. The program's output goes into
// libvterm; libvterm's replies to queries, its key encodings and its mouse reports
// go back to the program. Tests read the screen (text and colours), the terminal
// modes the program left behind, the pty's line discipline and the exit status.
//
// Every wait is bounded by a deadline; a wait that fails returns false (it never
// hangs and never throws), so a test can print dump() and fail. Destroying a
// session kills whatever is left of the program's process group.
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vterm_screen.h"

// Generous: a sanitizer build on a loaded 2-core CI machine is slow, and a wait
// that succeeds returns as soon as its condition holds.
constexpr std::chrono::milliseconds E2E_TIMEOUT{15000};

// What to run and on which terminal.
struct E2eLaunch {
    std::string program;                 // a path; a name without '/' is looked up in PATH
    std::vector<std::string> args;       // argv[1...]
    // Added to the environment after the defaults (TERM=xterm-256color,
    // LC_ALL=C.UTF-8, and no variables that name a particular terminal emulator).
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> unset_env;  // removed after the additions
    std::string cwd;                     // empty: the test's working directory
    int rows = 25;                       // 25, 43 or 50 for the program
    int cols = 80;
    // Set: the child runs this in place of a program (with the environment and
    // folder above) and ends with what it returns. Neither this nor a program:
    // no child at all, the test process itself uses program_side().
    std::function<int()> run;
};

// How the program ended.
struct E2eExit {
    bool exited = false;  // true: exit code in code; false: killed by signal
    int code = 0;
    int signal = 0;
    bool operator==(const E2eExit&) const = default;
};
std::string e2e_exit_name(const E2eExit& e);  // "exit 3" or "signal 15"
std::ostream& operator<<(std::ostream& os, const E2eExit& e);

class E2eSession {
public:
    explicit E2eSession(const E2eLaunch& launch);
    ~E2eSession();  // kills the process group that is left, reaps the child
    E2eSession(const E2eSession&) = delete;
    E2eSession& operator=(const E2eSession&) = delete;

    // Empty when the program started; otherwise why it did not (exec failed...).
    const std::string& start_error() const { return error_; }
    pid_t pid() const { return pid_; }
    int program_side() const { return slave_; }  // the pty's end a program reads and writes

    // --- Waiting (each pumps the program's output into the terminal) ---------
    // Reads whatever output is there (waiting up to timeout for the first byte).
    void pump(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));
    // True as soon as pred holds; false at the deadline or when the program has
    // ended and its last output did not make it hold.
    bool wait_until(const std::function<bool()>& pred,
                    std::chrono::milliseconds timeout = E2E_TIMEOUT);
    bool wait_for_row(int row, std::string_view text,
                      std::chrono::milliseconds timeout = E2E_TIMEOUT);
    bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = E2E_TIMEOUT);
    // Pumps until the program has written nothing for quiet.
    void settle(std::chrono::milliseconds quiet);
    // True when the program has ended (and all its output was read).
    bool wait_exit(std::chrono::milliseconds timeout = E2E_TIMEOUT);
    std::optional<E2eExit> exit_status() const { return exit_; }
    void send_signal(int sig);

    // --- Typing and the mouse (libvterm encodes, as a terminal would) --------
    void type_key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
    void type_fkey(int n, VTermModifier mod = VTERM_MOD_NONE);  // F1 is 1
    void type_char(uint32_t codepoint, VTermModifier mod = VTERM_MOD_NONE);
    void type_text(std::string_view utf8);  // each character without modifiers
    void send_bytes(std::string_view bytes);  // raw bytes, not through libvterm
    // Rows and columns from 0. Only what the program asked for is reported
    // (click/drag/any-motion, SGR or X10 encoding); a move to where the pointer
    // already is reports nothing, so click() reports a motion first when the
    // pointer moves and any-motion mode is on. Buttons: 1 left, 2 middle,
    // 3 right, 4/5 wheel. (libvterm 0.1.4 alone would report buttons with no
    // mouse mode on; the harness holds them back, as a terminal does.)
    void mouse_move(int row, int col, VTermModifier mod = VTERM_MOD_NONE);
    void mouse_button(int button, bool pressed, VTermModifier mod = VTERM_MOD_NONE);
    void click(int row, int col, int button = 1, VTermModifier mod = VTERM_MOD_NONE);
    // New terminal size: the pty's window size (the program gets SIGWINCH) and libvterm's.
    void resize(int rows, int cols);

    // --- Reading the screen --------------------------------------------------
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    E2eCell cell(int row, int col) const { return term_.cell(row, col); }
    std::string row_text(int row) const { return term_.row_text(row); }  // trailing blanks removed
    // every row, trailing blanks removed
    std::vector<std::string> screen_lines() const { return term_.screen_lines(); }
    std::string screen_text() const { return term_.screen_text(); }  // screen_lines joined with '\n'
    // first hit, by rows
    std::optional<VTermPos> find_text(std::string_view text) const { return term_.find_text(text); }
    VTermPos cursor() const { return term_.cursor(); }
    std::string dump() const;  // screen with row numbers, modes, exit: for failure messages

    // --- Terminal state ------------------------------------------------------
    const E2eModes& modes() const { return term_.modes(); }
    // Last value the program set for a DEC private mode (CSI ? n h / l); nullopt
    // if it never touched it. Finer than libvterm's mouse property (1006 SGR, 2004...).
    std::optional<bool> dec_mode(int mode) const;
    int kitty_keyboard_depth() const { return kitty_depth_; }  // CSI > u pushes minus CSI < u pops
    int modify_other_keys() const { return modify_other_keys_; }  // CSI > 4 ; n m
    termios tty_modes() const;  // the pty's line discipline now
    int bells() const { return term_.bells(); }
    const std::string& transcript() const { return transcript_; }  // every byte the program wrote
    // What the program left changed, "" when the terminal is as it was found:
    // main screen, cursor shown in its default shape, no mouse reporting, DEC
    // modes back to their defaults, keyboard protocols off, and the line
    // discipline as at the start (canonical mode, echo, signals...). Read it
    // after wait_exit().
    std::string restore_faults() const;

private:
    void feed(const char* bytes, size_t n);
    void scan_controls(const char* bytes, size_t n);
    void csi_done(char final);
    bool read_available();
    void flush_replies(std::chrono::steady_clock::time_point deadline);
    void reap(bool block);

    VtermScreen term_;
    int master_ = -1;
    int slave_ = -1;  // kept open: the line discipline outlives the program for tty_modes()
    pid_t pid_ = -1;
    std::optional<E2eExit> exit_;
    std::string error_;
    int rows_ = 25;
    int cols_ = 80;
    termios start_modes_{};
    std::string pending_;     // bytes for the program not yet written (the pty was full)
    std::string transcript_;
    // The control-sequence scanner that tracks modes libvterm does not report.
    int scan_state_ = 0;
    std::string csi_;
    std::vector<std::pair<int, bool>> dec_modes_;
    int kitty_depth_ = 0;
    int modify_other_keys_ = 0;
};
