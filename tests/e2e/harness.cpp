// The end-to-end harness: a program on a pseudo-terminal, libvterm as its
// terminal. The parent keeps the pty's slave side open for the whole session so
// that the line discipline (and its termios) outlives the program and reading the
// master never ends in EIO; the program's end is seen through waitpid instead.
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The longest slice of a wait: how often a waiting session looks for the
// program's end when it writes nothing.
constexpr milliseconds POLL_SLICE{20};
// A program that produces more output than this is broken; stop recording it.
constexpr size_t TRANSCRIPT_LIMIT = 64u << 20;
// How long the destructor waits for a SIGKILLed child to be reaped.
constexpr milliseconds KILL_WAIT{5000};

// Variables through which a program could recognise the terminal that runs the
// tests instead of the one it is given here.
constexpr const char* TERMINAL_IDENTITY_VARS[] = {
    "TERM", "COLORTERM", "TERM_PROGRAM", "TERM_PROGRAM_VERSION", "VTE_VERSION",
    "KITTY_WINDOW_ID", "WT_SESSION", "TMUX", "STY", "LINES", "COLUMNS", "LANG", "LANGUAGE",
};

// Line-discipline flags that a program which sets raw mode must give back.
struct TtyFlag {
    tcflag_t termios::*field;
    tcflag_t bit;
    const char* name;
};
constexpr TtyFlag TTY_FLAGS[] = {
    {&termios::c_lflag, ICANON, "ICANON"}, {&termios::c_lflag, ECHO, "ECHO"},
    {&termios::c_lflag, ISIG, "ISIG"},     {&termios::c_lflag, IEXTEN, "IEXTEN"},
    {&termios::c_iflag, ICRNL, "ICRNL"},   {&termios::c_iflag, IXON, "IXON"},
    {&termios::c_oflag, OPOST, "OPOST"},   {&termios::c_oflag, ONLCR, "ONLCR"},
};

// DEC private modes that are on in a freshly reset terminal; all others are off.
// 12 (cursor blink) is left out: terminals differ in its default.
constexpr int DEC_MODES_DEFAULT_ON[] = {7, 25};
// Modes whose state libvterm already reports through its properties.
constexpr int DEC_MODES_REPORTED_AS_PROPERTIES[] = {12, 25, 47, 1047, 1049};


// Code points of a UTF-8 string; a byte that does not start a valid sequence
// stands for itself (so a test can still send Latin-1 on purpose).
std::vector<uint32_t> decode_utf8(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<uint8_t>(s[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = (b < 0x80 || b >= 0xC0) && i + extra < s.size();
        for (int k = 1; ok && k <= extra; k++) {
            auto cb = static_cast<uint8_t>(s[i + k]);
            ok = (cb & 0xC0) == 0x80;
            c = c << 6 | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(b);
            i++;
        } else {
            out.push_back(c);
            i += extra + 1;
        }
    }
    return out;
}


std::string resolve_program(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? "" : dirs.substr(colon + 1);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return program;
}

std::vector<std::string> build_environment(const E2eLaunch& launch) {
    std::vector<std::string> env;
    auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    auto drop = [&](const std::string& name) {
        std::erase_if(env, [&](const std::string& e) { return name_of(e) == name; });
    };
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        std::string name = name_of(entry);
        bool identity = name.starts_with("LC_") ||
                        std::ranges::any_of(TERMINAL_IDENTITY_VARS,
                                            [&](const char* v) { return name == v; });
        if (!identity) env.push_back(entry);
    }
    env.push_back("TERM=xterm-256color");
    env.push_back("LC_ALL=C.UTF-8");
    for (const auto& [name, value] : launch.env) {
        drop(name);
        env.push_back(name + "=" + value);
    }
    for (const auto& name : launch.unset_env) drop(name);
    return env;
}

std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

bool write_all(int fd, const void* data, size_t n) {
    auto p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace


std::string e2e_exit_name(const E2eExit& e) {
    return e.exited ? "exit " + std::to_string(e.code) : "signal " + std::to_string(e.signal);
}

std::ostream& operator<<(std::ostream& os, const E2eExit& e) { return os << e2e_exit_name(e); }

// --- Start and end --------------------------------------------------------

E2eSession::E2eSession(const E2eLaunch& launch)
    : term_(launch.rows, launch.cols), rows_(launch.rows), cols_(launch.cols) {

    // Everything the child needs is built before fork: after it, only system calls.
    std::string path = resolve_program(launch.program);
    std::vector<std::string> argv_strings{launch.program};
    argv_strings.insert(argv_strings.end(), launch.args.begin(), launch.args.end());
    std::vector<std::string> env_strings = build_environment(launch);
    std::vector<char*> argv = c_strings(argv_strings);
    std::vector<char*> envp = c_strings(env_strings);
    const char* cwd = launch.cwd.empty() ? nullptr : launch.cwd.c_str();

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        error_ = std::string("openpty: ") + strerror(errno);
        return;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The kernel's defaults (canonical, echo, signals) plus UTF-8 line editing,
    // as a terminal emulator in a UTF-8 locale sets them.
    tcgetattr(slave_, &start_modes_);
    start_modes_.c_iflag |= IUTF8;
    tcsetattr(slave_, TCSANOW, &start_modes_);

    if (launch.program.empty() && !launch.run) return;   // the test is the program

    // exec failure reports its errno through a close-on-exec pipe.
    int status_pipe[2];
    if (pipe2(status_pipe, O_CLOEXEC) != 0) {
        error_ = std::string("pipe2: ") + strerror(errno);
        return;
    }
    pid_ = fork();
    if (pid_ < 0) {
        error_ = std::string("fork: ") + strerror(errno);
        close(status_pipe[0]);
        close(status_pipe[1]);
        return;
    }
    if (pid_ == 0) {
        close(status_pipe[0]);
        close(master_);
        int err = 0;
        // login_tty: new session, the pty as controlling terminal and fds 0-2.
        if (login_tty(slave_) != 0) err = errno;
        for (int sig = 1; sig < NSIG && err == 0; sig++) {
            if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (err == 0 && cwd && chdir(cwd) != 0) err = errno;
        if (err == 0 && launch.run) {
            close(status_pipe[1]);
            clearenv();
            for (std::string& e : env_strings) putenv(e.data());
            _exit(launch.run());
        }
        if (err == 0) {
            execve(path.c_str(), argv.data(), envp.data());
            err = errno;
        }
        write_all(status_pipe[1], &err, sizeof err);
        _exit(127);
    }
    close(status_pipe[1]);
    int child_errno = 0;
    ssize_t got;
    do {
        got = read(status_pipe[0], &child_errno, sizeof child_errno);
    } while (got < 0 && errno == EINTR);
    close(status_pipe[0]);
    if (got == static_cast<ssize_t>(sizeof child_errno)) {
        error_ = "cannot start " + path + ": " + strerror(child_errno);
        reap(true);
    }
}

E2eSession::~E2eSession() {
    if (pid_ > 0) {
        // The whole process group: the program and anything it started.
        kill(-pid_, SIGKILL);
        if (!exit_) kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

void E2eSession::reap(bool block) {
    if (pid_ <= 0 || exit_) return;
    auto deadline = Clock::now() + KILL_WAIT;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exit_ = WIFEXITED(status) ? E2eExit{true, WEXITSTATUS(status), 0}
                                      : E2eExit{false, 0, WTERMSIG(status)};
            // What it wrote before it ended is still in the pty: take it all in.
            if (master_ >= 0) read_available();
            return;
        }
        if (r < 0 && errno != EINTR) return;  // not our child any more
        if (!block || Clock::now() >= deadline) return;
        std::this_thread::sleep_for(milliseconds(2));
    }
}

void E2eSession::send_signal(int sig) {
    if (pid_ > 0 && !exit_) kill(pid_, sig);
}

// --- The program's output -------------------------------------------------





void E2eSession::feed(const char* bytes, size_t n) {
    if (transcript_.size() < TRANSCRIPT_LIMIT) transcript_.append(bytes, n);
    scan_controls(bytes, n);
    term_.feed(std::string_view(bytes, n));
    flush_replies(Clock::now());  // answers to queries go back at once
}

bool E2eSession::read_available() {
    bool any = false;
    char buf[4096];
    for (;;) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
            feed(buf, static_cast<size_t>(n));
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return any;  // EAGAIN: nothing more now
    }
}

void E2eSession::pump(milliseconds timeout) {
    if (master_ < 0) return;
    flush_replies(Clock::now());
    pollfd p{master_, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(timeout.count()));
    if (r < 0 && errno != EINTR) std::this_thread::sleep_for(std::min(timeout, POLL_SLICE));
    // A read also collects output the kernel has not yet handed to poll.
    read_available();
    reap(false);
}

// Writes the bytes meant for the program; a full pty is drained (the program may
// be blocked writing) until deadline, the rest stays pending for the next pump.
void E2eSession::flush_replies(Clock::time_point deadline) {
    pending_ += term_.replies();
    term_.replies().clear();
    while (!pending_.empty() && master_ >= 0) {
        ssize_t n = write(master_, pending_.data(), pending_.size());
        if (n > 0) {
            pending_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (Clock::now() >= deadline) return;
        read_available();
        pollfd p{master_, POLLOUT, 0};
        poll(&p, 1, static_cast<int>(POLL_SLICE.count()));
    }
}

// --- Waiting --------------------------------------------------------------

bool E2eSession::wait_until(const std::function<bool()>& pred, milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        pump();
        if (pred()) return true;
        if (exit_ || master_ < 0) return false;  // nothing will change any more
        auto now = Clock::now();
        if (now >= deadline) return false;
        pump(std::min(POLL_SLICE, std::chrono::duration_cast<milliseconds>(deadline - now)));
    }
}

bool E2eSession::wait_for_row(int row, std::string_view text, milliseconds timeout) {
    return wait_until([&] { return row_text(row).find(text) != std::string::npos; }, timeout);
}

bool E2eSession::wait_for_text(std::string_view text, milliseconds timeout) {
    return wait_until([&] { return find_text(text).has_value(); }, timeout);
}

void E2eSession::settle(milliseconds quiet) {
    for (size_t seen = SIZE_MAX; seen != transcript_.size();) {
        seen = transcript_.size();
        pump(quiet);
    }
}

bool E2eSession::wait_exit(milliseconds timeout) {
    if (pid_ <= 0) return false;
    auto deadline = Clock::now() + timeout;
    while (!exit_) {
        auto now = Clock::now();
        if (now >= deadline) return false;
        pump(std::min(POLL_SLICE, std::chrono::duration_cast<milliseconds>(deadline - now)));
    }
    return true;
}

// --- Typing and the mouse -------------------------------------------------

void E2eSession::type_key(VTermKey key, VTermModifier mod) {
    vterm_keyboard_key(term_.vt(), key, mod);
    flush_replies(Clock::now() + E2E_TIMEOUT);
}

void E2eSession::type_fkey(int n, VTermModifier mod) {
    type_key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)), mod);
}

void E2eSession::type_char(uint32_t codepoint, VTermModifier mod) {
    vterm_keyboard_unichar(term_.vt(), codepoint, mod);
    flush_replies(Clock::now() + E2E_TIMEOUT);
}

void E2eSession::type_text(std::string_view utf8) {
    for (uint32_t c : decode_utf8(utf8)) vterm_keyboard_unichar(term_.vt(), c, VTERM_MOD_NONE);
    flush_replies(Clock::now() + E2E_TIMEOUT);
}

void E2eSession::send_bytes(std::string_view bytes) {
    pending_.append(bytes);
    flush_replies(Clock::now() + E2E_TIMEOUT);
}

void E2eSession::mouse_move(int row, int col, VTermModifier mod) {
    vterm_mouse_move(term_.vt(), row, col, mod);
    flush_replies(Clock::now() + E2E_TIMEOUT);
}

void E2eSession::mouse_button(int button, bool pressed, VTermModifier mod) {
    // libvterm 0.1.4 reports buttons even when no mouse mode is on; a terminal does not.
    if (term_.modes().mouse == VTERM_PROP_MOUSE_NONE) return;
    vterm_mouse_button(term_.vt(), button, pressed, mod);
    flush_replies(Clock::now() + E2E_TIMEOUT);
}

void E2eSession::click(int row, int col, int button, VTermModifier mod) {
    mouse_move(row, col, mod);
    mouse_button(button, true, mod);
    mouse_button(button, false, mod);
}

void E2eSession::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    term_.resize(rows, cols);
    if (master_ >= 0) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
}

// --- Reading the screen ---------------------------------------------------






std::string E2eSession::dump() const {
    std::string out = "screen " + std::to_string(rows_) + "x" + std::to_string(cols_) + ":\n";
    for (int row = 0; row < rows_; row++) {
        char num[16];
        snprintf(num, sizeof num, "%2d|", row);
        out += num + row_text(row) + "\n";
    }
    out += "cursor " + std::to_string(term_.cursor().row) + "," + std::to_string(term_.cursor().col);
    out += term_.modes().alt_screen ? ", alternate screen" : ", main screen";
    out += term_.modes().cursor_visible ? ", cursor shown" : ", cursor hidden";
    out += ", mouse " + std::to_string(term_.modes().mouse);
    out += exit_ ? ", ended: " + e2e_exit_name(*exit_) : ", running";
    out += "\n";
    return out;
}

// --- Terminal state -------------------------------------------------------

// A small scanner beside libvterm for the sequences whose state it does not
// report: DEC private modes, the kitty keyboard stack, modifyOtherKeys. It keeps
// its state between reads, since a sequence may arrive split.
void E2eSession::scan_controls(const char* bytes, size_t n) {
    enum { GROUND, ESCAPE, CSI };
    for (size_t i = 0; i < n; i++) {
        auto b = static_cast<unsigned char>(bytes[i]);
        switch (scan_state_) {
        case GROUND:
            if (b == 0x1B) scan_state_ = ESCAPE;
            break;
        case ESCAPE:
            if (b == '[') {
                scan_state_ = CSI;
                csi_.clear();
            } else if (b != 0x1B) {
                scan_state_ = GROUND;
            }
            break;
        case CSI:
            if (b >= 0x40 && b <= 0x7E) {
                csi_done(static_cast<char>(b));
                scan_state_ = GROUND;
            } else if (b == 0x1B) {
                scan_state_ = ESCAPE;
            } else if (b == 0x18 || b == 0x1A) {
                scan_state_ = GROUND;  // CAN, SUB cancel the sequence
            } else if (b >= 0x20 && csi_.size() < 256) {
                csi_ += static_cast<char>(b);
            }
            break;
        }
    }
}

void E2eSession::csi_done(char final) {
    char leader = csi_.empty() ? 0 : csi_[0];
    std::vector<int> params;
    std::string_view rest = leader == '?' || leader == '>' || leader == '<' || leader == '='
                                ? std::string_view(csi_).substr(1)
                                : std::string_view(csi_);
    while (!rest.empty()) {
        size_t semi = rest.find(';');
        params.push_back(atoi(std::string(rest.substr(0, semi)).c_str()));
        rest = semi == std::string_view::npos ? "" : rest.substr(semi + 1);
    }
    if (leader == '?' && (final == 'h' || final == 'l')) {
        for (int mode : params) {
            auto it = std::ranges::find(dec_modes_, mode, &std::pair<int, bool>::first);
            if (it != dec_modes_.end()) it->second = final == 'h';
            else dec_modes_.emplace_back(mode, final == 'h');
        }
    } else if (leader == '>' && final == 'u') {
        kitty_depth_++;
    } else if (leader == '<' && final == 'u') {
        kitty_depth_ -= params.empty() || params[0] == 0 ? 1 : params[0];
    } else if (leader == '>' && final == 'm' && !params.empty() && params[0] == 4) {
        modify_other_keys_ = params.size() > 1 ? params[1] : 0;
    }
}

std::optional<bool> E2eSession::dec_mode(int mode) const {
    auto it = std::ranges::find(dec_modes_, mode, &std::pair<int, bool>::first);
    if (it == dec_modes_.end()) return std::nullopt;
    return it->second;
}

termios E2eSession::tty_modes() const {
    termios t{};
    if (slave_ >= 0) tcgetattr(slave_, &t);
    return t;
}

std::string E2eSession::restore_faults() const {
    std::vector<std::string> faults;
    if (term_.modes().alt_screen) faults.push_back("alternate screen still on");
    if (!term_.modes().cursor_visible) faults.push_back("cursor hidden");
    if (term_.modes().cursor_shape != term_.reset_modes().cursor_shape ||
        term_.modes().cursor_blink != term_.reset_modes().cursor_blink)
        faults.push_back("cursor shape not the default");
    if (term_.modes().mouse != VTERM_PROP_MOUSE_NONE) faults.push_back("mouse reporting still on");
    for (const auto& [mode, on] : dec_modes_) {
        if (std::ranges::find(DEC_MODES_REPORTED_AS_PROPERTIES, mode) !=
            std::end(DEC_MODES_REPORTED_AS_PROPERTIES))
            continue;
        bool default_on = std::ranges::find(DEC_MODES_DEFAULT_ON, mode) !=
                          std::end(DEC_MODES_DEFAULT_ON);
        if (on != default_on)
            faults.push_back("DEC mode " + std::to_string(mode) + (on ? " left on" : " left off"));
    }
    if (kitty_depth_ > 0) faults.push_back("kitty keyboard flags still pushed");
    if (modify_other_keys_ != 0) faults.push_back("modifyOtherKeys still on");
    termios now = tty_modes();
    for (const TtyFlag& f : TTY_FLAGS) {
        bool was = start_modes_.*f.field & f.bit;
        bool is = now.*f.field & f.bit;
        if (was != is) faults.push_back(std::string(f.name) + (is ? " on" : " off"));
    }
    std::string out;
    for (const auto& f : faults) out += (out.empty() ? "" : "; ") + f;
    return out;
}
