// The tty device: raw mode, the restore and set-up bytes, and the signal
// handlers that give the terminal back. What the handlers touch lives in one
// struct of plain data set before they are installed; in a handler only write,
// tcsetattr and the calls that re-raise a signal are used.
#include "toolkit/terminal/tty/tty.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <exception>

#include "toolkit/terminal/tty/ending_signals.h"


namespace {

constexpr size_t RESTORE_MAX = 1024;
constexpr size_t EXTRA_MAX = 512;
constexpr size_t ALT_STACK_SIZE = 64 * 1024;

constexpr size_t FATAL_COUNT = std::size(ENDING_SIGNALS) + std::size(FAULT_SIGNALS);
constexpr int OTHER_SIGNALS[] = {SIGTSTP, SIGCONT, SIGWINCH};

struct SavedAction {
    int signal;
    struct sigaction action;
};

// Everything the signal handlers read. The restore bytes and the set-up bytes
// sent after a stop are kept twice each: a new text is built in the slot not in
// use, then the slot index flips, so a handler never reads a half-written text.
struct TtyDevice {
    int out_fd = -1;
    int wake_fd = -1;
    termios saved{};
    termios raw{};   // the modes set while armed: raw, or quiet (echo off)
    bool have_modes = false;
    char restore[2][RESTORE_MAX]{};
    size_t restore_len[2]{};
    volatile sig_atomic_t restore_slot = 0;
    char setup[2][RESTORE_MAX]{};
    size_t setup_len[2]{};
    volatile sig_atomic_t setup_slot = 0;
    // 1 while the terminal is set up, 0 once the restore bytes went out: the
    // set-up after a stop is sent once, however many handlers ask for it (a
    // second alternate-screen switch would save the hidden cursor, a second
    // keyboard-mode push would outlive the program).
    volatile sig_atomic_t set_up = 0;
    char extra[EXTRA_MAX]{};       // what turns off the modes switched on since
    size_t extra_len = 0;
    char extra_on[EXTRA_MAX]{};    // what turns them on again
    size_t extra_on_len = 0;
    bool armed = false;
    SavedAction previous[FATAL_COUNT + std::size(OTHER_SIGNALS)]{};
    stack_t previous_stack{};
    std::terminate_handler previous_terminate = nullptr;
    bool atexit_registered = false;
};

TtyDevice g_tty;
alignas(16) char g_alt_stack[ALT_STACK_SIZE];

constexpr const char* SETUP_BYTES = "\x1b[?1049h\x1b[?25l\x1b[?7l";

void write_all_raw(int fd, const char* bytes, size_t n) {
    while (n > 0) {
        ssize_t written = write(fd, bytes, n);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        bytes += written;
        n -= static_cast<size_t>(written);
    }
}

void build_restore() {
    std::string bytes = tty_restore_bytes();
    int slot = 1 - g_tty.restore_slot;
    size_t n = std::min(bytes.size(), RESTORE_MAX);
    memcpy(g_tty.restore[slot], bytes.data(), n);
    g_tty.restore_len[slot] = n;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_tty.restore_slot = slot;

    // After a stop: the set-up bytes and every mode that was on before it.
    std::string again = tty_setup_bytes();
    again.append(g_tty.extra_on, g_tty.extra_on_len);
    slot = 1 - g_tty.setup_slot;
    n = std::min(again.size(), RESTORE_MAX);
    memcpy(g_tty.setup[slot], again.data(), n);
    g_tty.setup_len[slot] = n;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_tty.setup_slot = slot;
}

void set_action(int signal, void (*handler)(int), int flags, int blocked = 0) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (blocked != 0) {
        sigaddset(&action.sa_mask, blocked);
    }
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

void wake() {
    if (g_tty.wake_fd >= 0) {
        char byte = 'w';
        [[maybe_unused]] ssize_t ignored = write(g_tty.wake_fd, &byte, 1);
    }
}

void on_fatal_signal(int signal, siginfo_t* info, void*) {
    // A write of this process past the file-size limit or into a pipe with no
    // reader fails; the run goes on and reports it.
    if (signal_answers_own_write(signal, info)) {
        return;
    }
    tty_restore_now();
    // Once more with the default action: the process ends as the signal meant.
    set_action(signal, SIG_DFL, 0);
    raise(signal);
}

// Raw mode, the set-up bytes and the modes that were on again, then a byte on
// the self-pipe so that the foreground redraws everything (the cursor too).
void set_up_again() {
    // Raw mode always (whoever changed the modes meanwhile); the bytes once.
    if (g_tty.have_modes) {
        tcsetattr(g_tty.out_fd, TCSADRAIN, &g_tty.raw);
    }
    if (g_tty.set_up == 0) {
        int slot = g_tty.setup_slot;
        write_all_raw(g_tty.out_fd, g_tty.setup[slot], g_tty.setup_len[slot]);
        g_tty.set_up = 1;
    }
    wake();
}

void on_continue_signal(int) {
    int saved_errno = errno;
    set_up_again();
    errno = saved_errno;
}

void on_stop_signal(int) {
    int saved_errno = errno;
    tty_restore_now();
    set_action(SIGTSTP, SIG_DFL, 0);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Continued. SIGCONT has set the terminal up already, unless the stop was
    // discarded (an orphaned process group is not stopped) and SIGCONT is yet
    // to come, or never comes: then set up here; the set-up goes out once.
    set_action(SIGTSTP, on_stop_signal, SA_RESTART | SA_ONSTACK, SIGCONT);
    set_up_again();
    errno = saved_errno;
}

void on_resize_signal(int) {
    int saved_errno = errno;
    wake();
    errno = saved_errno;
}

void on_terminate() {
    tty_restore_now();
    if (g_tty.previous_terminate != nullptr) {
        g_tty.previous_terminate();
    }
    abort();
}

void (*g_exit_hook)() = nullptr;

// At exit: whoever opened the terminal closes it (and so gives it back).
void close_at_exit() {
    if (g_exit_hook != nullptr) {
        g_exit_hook();
    } else {
        tty_restore_now();
    }
}

}  // namespace

namespace {

// What a terminal family can do, by the start of $TERM (the longest match
// wins). Families not listed are taken as today's terminal emulators: 16
// colours, the VT100's line drawing, and erasing in the current background.
struct TermFamily {
    const char* prefix;
    ColourMode colours;
    bool vt100_graphics;   // understands ESC ( 0, the DEC special graphics set
    bool colour_erase;     // has ECH and EL, and they fill with the current background
};

constexpr TermFamily TERM_FAMILIES[] = {
    {"linux", ColourMode::COLOURS_CONSOLE, true, true},
    {"vt52", ColourMode::COLOURS_8, false, false},
    {"vt1", ColourMode::COLOURS_8, true, false},    // vt100, vt102
    {"vt2", ColourMode::COLOURS_8, true, false},    // vt220
    {"vt3", ColourMode::COLOURS_8, true, false},
    {"vt4", ColourMode::COLOURS_8, true, false},
    {"vt5", ColourMode::COLOURS_8, true, false},
    {"ansi", ColourMode::COLOURS_8, false, false},
    {"cons25", ColourMode::COLOURS_8, false, false},
    {"pcansi", ColourMode::COLOURS_8, false, false},
    {"sun", ColourMode::COLOURS_8, false, false},
    {"dumb", ColourMode::COLOURS_8, false, false},
    // GNU screen erases in the default background unless told otherwise.
    {"screen", ColourMode::COLOURS_16, true, false},
};

bool ends_with(const std::string& text, const char* tail) {
    size_t n = strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

const TermFamily* term_family(const std::string& term) {
    const TermFamily* best = nullptr;
    for (const TermFamily& f : TERM_FAMILIES) {
        size_t n = strlen(f.prefix);
        if (term.compare(0, n, f.prefix) == 0 && (best == nullptr || n > strlen(best->prefix))) {
            best = &f;
        }
    }
    return best;
}

const char* env_or_empty(const char* name) {
    const char* value = getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

bool locale_names_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
    // The first one set decides, as for the C library: LC_ALL, LC_CTYPE, LANG.
    const char* name = "";
    for (const char* candidate : {lc_all, lc_ctype, lang}) {
        if (candidate != nullptr && candidate[0] != '\0') {
            name = candidate;
            break;
        }
    }
    // "en_US.UTF-8", "de_DE.utf8", "C.UTF-8": the code set after the dot.
    const char* dot = strchr(name, '.');
    if (dot == nullptr) {
        return false;
    }
    std::string codeset;
    for (const char* p = dot + 1; *p != '\0' && *p != '@'; ++p) {
        if (*p != '-' && *p != '_') {
            codeset += static_cast<char>(tolower(static_cast<unsigned char>(*p)));
        }
    }
    return codeset == "utf8";
}

TtyEnvironment tty_environment(int fd) {
    TtyEnvironment env{};
    env.term = env_or_empty("TERM");
    env.colorterm = env_or_empty("COLORTERM");
    // Told by the environment's locale names, not by whether that locale is
    // installed here: a UTF-8 terminal stays one without the locale files.
    env.utf8_locale = locale_names_utf8(env_or_empty("LC_ALL"), env_or_empty("LC_CTYPE"), env_or_empty("LANG"));
    char keyboard_type = 0;
    env.virtual_console = fd >= 0 && ioctl(fd, KDGKBTYPE, &keyboard_type) == 0;
    return env;
}

bool tty_is_linux_console(const TtyEnvironment& env) {
    return env.term == "linux" || env.virtual_console;
}

ColourMode tty_colour_mode(const TtyEnvironment& env) {
    if (tty_is_linux_console(env)) {
        return ColourMode::COLOURS_CONSOLE;
    }
    if (env.colorterm == "truecolor" || env.colorterm == "24bit" || ends_with(env.term, "-direct") ||
        ends_with(env.term, "-truecolor")) {
        return ColourMode::COLOURS_24BIT;
    }
    if (env.term.find("256color") != std::string::npos || env.term.find("88color") != std::string::npos ||
        env.term.find("16color") != std::string::npos) {
        return ColourMode::COLOURS_16;
    }
    const TermFamily* family = term_family(env.term);
    return family != nullptr ? family->colours : ColourMode::COLOURS_16;
}

GlyphSet tty_glyph_set(const TtyEnvironment& env) {
    if (env.utf8_locale) {
        return GlyphSet::UTF8;
    }
    if (env.term.empty()) {
        return GlyphSet::ASCII;
    }
    const TermFamily* family = term_family(env.term);
    return family == nullptr || family->vt100_graphics ? GlyphSet::DEC : GlyphSet::ASCII;
}

bool tty_colour_erase(const TtyEnvironment& env) {
    if (tty_is_linux_console(env)) {
        return true;
    }
    if (env.term.empty()) {
        return false;
    }
    const TermFamily* family = term_family(env.term);
    return family == nullptr || family->colour_erase;
}

std::string tty_setup_bytes() { return SETUP_BYTES; }

std::string tty_continue_bytes() {
    int slot = g_tty.setup_slot;
    return std::string(g_tty.setup[slot], g_tty.setup_len[slot]);
}

std::string tty_restore_bytes() {
    std::string bytes = "\x1b[?2026l";
    bytes.append(g_tty.extra, g_tty.extra_len);
    bytes += "\x1b[0m\x1b(B\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";
    return bytes;
}

bool tty_enter_raw(int fd) {
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) {
        return false;
    }
    g_tty.saved = modes;
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    g_tty.raw = modes;
    if (tcsetattr(fd, TCSADRAIN, &modes) != 0) {
        return false;
    }
    g_tty.have_modes = true;
    return true;
}

bool tty_enter_quiet(int fd) {
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) {
        return false;
    }
    g_tty.saved = modes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    g_tty.raw = modes;
    if (tcsetattr(fd, TCSADRAIN, &modes) != 0) {
        return false;
    }
    g_tty.have_modes = true;
    return true;
}

void tty_arm(int out_fd, int wake_fd) {
    g_tty.out_fd = out_fd;
    g_tty.wake_fd = wake_fd;
    g_tty.set_up = 1;   // the caller sends the set-up bytes right after
    build_restore();

    stack_t stack{};
    stack.ss_sp = g_alt_stack;
    stack.ss_size = sizeof g_alt_stack;
    sigaltstack(&stack, &g_tty.previous_stack);

    size_t k = 0;
    auto arm_fatal = [&k](int signal) {
        g_tty.previous[k].signal = signal;
        struct sigaction action{};
        action.sa_sigaction = on_fatal_signal;
        sigfillset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK | SA_SIGINFO;
        sigaction(signal, &action, &g_tty.previous[k++].action);
    };
    for (int signal : ENDING_SIGNALS) {
        arm_fatal(signal);
    }
    for (int signal : FAULT_SIGNALS) {
        arm_fatal(signal);
    }
    void (*handlers[])(int) = {on_stop_signal, on_continue_signal, on_resize_signal};
    for (size_t i = 0; i < std::size(OTHER_SIGNALS); ++i) {
        g_tty.previous[k].signal = OTHER_SIGNALS[i];
        struct sigaction action{};
        action.sa_handler = handlers[i];
        sigemptyset(&action.sa_mask);
        // The stop and the continue handlers never run inside each other: the
        // restore and the set-up each go out whole, the set-up once. (A stop
        // still ends with SIGCONT blocked; its handler runs after.)
        if (OTHER_SIGNALS[i] == SIGTSTP) {
            sigaddset(&action.sa_mask, SIGCONT);
        } else if (OTHER_SIGNALS[i] == SIGCONT) {
            sigaddset(&action.sa_mask, SIGTSTP);
        }
        action.sa_flags = SA_RESTART | SA_ONSTACK;
        sigaction(OTHER_SIGNALS[i], &action, &g_tty.previous[k++].action);
    }
    g_tty.previous_terminate = std::set_terminate(on_terminate);
    if (!g_tty.atexit_registered) {
        atexit(close_at_exit);
        g_tty.atexit_registered = true;
    }
    g_tty.armed = true;
}

void tty_restore_now() {
    if (g_tty.out_fd < 0) {
        return;
    }
    int slot = g_tty.restore_slot;
    write_all_raw(g_tty.out_fd, g_tty.restore[slot], g_tty.restore_len[slot]);
    g_tty.set_up = 0;
    if (g_tty.have_modes) {
        tcsetattr(g_tty.out_fd, TCSADRAIN, &g_tty.saved);
    }
}

void tty_set_mode_bytes(const char* on, size_t on_len, const char* off, size_t off_len) {
    on_len = std::min(on_len, EXTRA_MAX);
    off_len = std::min(off_len, EXTRA_MAX);
    memcpy(g_tty.extra_on, on, on_len);
    g_tty.extra_on_len = on_len;
    memcpy(g_tty.extra, off, off_len);
    g_tty.extra_len = off_len;
    build_restore();
}

void tty_set_exit_hook(void (*hook)()) { g_exit_hook = hook; }

void tty_disarm() {
    if (!g_tty.armed) {
        g_tty.out_fd = -1;
        g_tty.wake_fd = -1;
        g_tty.have_modes = false;
        return;
    }
    for (const SavedAction& saved : g_tty.previous) {
        sigaction(saved.signal, &saved.action, nullptr);
    }
    std::set_terminate(g_tty.previous_terminate);
    g_tty.previous_terminate = nullptr;
    // Put back the alternate stack there was (or none).
    if (g_tty.previous_stack.ss_sp != nullptr && (g_tty.previous_stack.ss_flags & SS_DISABLE) == 0) {
        sigaltstack(&g_tty.previous_stack, nullptr);
    } else {
        stack_t none{};
        none.ss_flags = SS_DISABLE;
        sigaltstack(&none, nullptr);
    }
    g_tty.armed = false;
    g_tty.out_fd = -1;
    g_tty.wake_fd = -1;
    g_tty.have_modes = false;
}
