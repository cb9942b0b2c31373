// The terminal behind the video buffer: opens /dev/tty, keeps the presenter's
// state, sends frames, follows resizes, and closes it all again; and the
// terminal's back end (backend.h): its clock, its wait on the tty and the
// resize pipe, its writes and its speaker. While no terminal is open every call
// here is a no-op apart from the answers it gives.
#include "toolkit/terminal/tty/terminal_io.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "toolkit/terminal/platform/backend.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/screen/screen_state.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/screen/video_state.h"
#include "toolkit/terminal/platform/clock.h"
#include "toolkit/terminal/tty/speaker.h"
#include "toolkit/terminal/tty/tty.h"

namespace {

// At most this often from the tick (about 60 frames a second).
constexpr long FLUSH_INTERVAL_NS = 16'000'000;

struct TerminalState {
    bool open = false;
    int in_fd = -1;
    int out_fd = -1;
    int resize_pipe[2] = {-1, -1};
    bool input_closed = false;  // the tty hung up: it is not polled again
    bool resize_deferred = false;  // a resize waited one wake behind input
    bool linux_console = false;
    bool speaker_console = false;
    bool utf8 = false;
    std::unique_ptr<PresenterState> presenter;
    std::string frame;          // the bytes of the frame being sent, reused
    timespec last_flush{};
    TtyWriteFn write_fn = nullptr;
};

TerminalState g_term;

void close_fd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// Writes everything, waiting when the terminal is slow; a resize or another
// signal in between does not cut a frame. Gives up only when the tty is gone.
void write_all(const char* bytes, size_t n) {
    TtyWriteFn fn = g_term.write_fn != nullptr ? g_term.write_fn : ::write;
    while (n > 0) {
        ssize_t written = fn(g_term.out_fd, bytes, n);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd wait_out{g_term.out_fd, POLLOUT, 0};
                poll(&wait_out, 1, 100);
                continue;
            }
            return;
        }
        bytes += written;
        n -= static_cast<size_t>(written);
    }
}

// The terminal's size; a tty that does not know it counts as 80 x 25.
void read_size(uint16_t& rows, uint16_t& columns) {
    winsize size{};
    if (ioctl(g_term.out_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        columns = size.ws_col;
    } else {
        rows = 25;
        columns = SCREEN_COLUMNS;
    }
}

void note_size(uint16_t rows, uint16_t columns) {
    g_video.terminal_rows = rows;
    g_video.terminal_columns = columns;
}

void abandon_open() {
    tty_disarm();
    close_fd(g_term.resize_pipe[0]);
    close_fd(g_term.resize_pipe[1]);
    if (g_term.out_fd != g_term.in_fd) {
        close_fd(g_term.out_fd);
    }
    close_fd(g_term.in_fd);
    g_term.out_fd = -1;
    g_term.presenter.reset();
}

// ---- The terminal's back end. ----

uint64_t terminal_now_us() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

uint32_t terminal_time_of_day() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return static_cast<uint32_t>((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100 +
                                 now.tv_nsec / 10'000'000);
}

// Reads what the terminal sent. A tty that is gone ends the program the way a
// hang-up does: the terminal's handler restores what it can and the signal
// takes its course (it is not polled again meanwhile).
size_t read_input(char* bytes, size_t capacity) {
    ssize_t n = read(g_term.in_fd, bytes, capacity);
    if (n > 0) {
        return static_cast<size_t>(n);
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR && errno != EWOULDBLOCK)) {
        g_term.input_closed = true;
        raise(SIGHUP);
    }
    return 0;
}

// One poll of the tty and the resize pipe, for at most timeout_us.
size_t terminal_wait(int64_t timeout_us, bool /*for_input*/, char* bytes, size_t capacity) {
    if (!g_term.open) {
        return 0;
    }
    pollfd fds[2];
    nfds_t count = 0;
    fds[count++] = pollfd{g_term.resize_pipe[0], POLLIN, 0};
    if (!g_term.input_closed) {
        fds[count++] = pollfd{g_term.in_fd, POLLIN, 0};
    }
    timespec limit{};
    if (timeout_us > 0) {
        limit.tv_sec = static_cast<time_t>(timeout_us / 1'000'000);
        limit.tv_nsec = static_cast<long>(timeout_us % 1'000'000) * 1000;
    }
    if (ppoll(fds, count, timeout_us < 0 ? nullptr : &limit, nullptr) <= 0) {
        return 0;
    }
    bool resized = fds[0].revents != 0;
    bool input = count > 1 && fds[1].revents != 0;
    // One of the two per wake. Bytes that came with a resize pending were
    // typed at the old size (while a too-small notice showed, say): they go
    // first, the resize at the next wake, which follows at once. A resize is
    // put off only once, so that a stream of input cannot hold it back.
    if (resized && (!input || g_term.resize_deferred)) {
        g_term.resize_deferred = false;
        term_handle_resize();
        return 0;
    }
    g_term.resize_deferred = resized;
    return read_input(bytes, capacity);
}

void terminal_write(const char* bytes, size_t n) {
    if (g_term.open) {
        write_all(bytes, n);
    }
}

void terminal_tone(bool on, uint16_t frequency, uint16_t /*ticks*/) {
    if (!g_term.open) {
        return;
    }
    if (on) {
        speaker_on(g_term.out_fd, g_term.speaker_console, speaker_divisor(frequency));
    } else {
        speaker_off(g_term.out_fd, g_term.speaker_console);
    }
}

constexpr Backend TERMINAL_BACKEND = {terminal_now_us, terminal_time_of_day, terminal_wait, terminal_write,
                                      terminal_tone};

}  // namespace

bool tty_open_fds(int in_fd, int out_fd, const TtyEnvironment& env) {
    if (g_term.open) {
        if (in_fd != g_term.in_fd) {
            close(in_fd);
        }
        if (out_fd != in_fd && out_fd != g_term.out_fd) {
            close(out_fd);
        }
        return true;
    }
    g_term.in_fd = in_fd;
    g_term.out_fd = out_fd;
    if (!tty_enter_raw(out_fd) || pipe2(g_term.resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        abandon_open();
        return false;
    }
    tty_set_exit_hook(term_close);
    tty_arm(out_fd, g_term.resize_pipe[1]);

    uint16_t rows = 0;
    uint16_t columns = 0;
    read_size(rows, columns);
    ColourMode mode = tty_colour_mode(env);
    g_term.linux_console = tty_is_linux_console(env);
    g_term.speaker_console = speaker_is_console(out_fd);
    g_term.utf8 = env.utf8_locale;
    g_term.input_closed = false;
    // A terminal is a VGA in mode 3; one with only eight colours is a CGA-class
    // adapter (attribute bit 7 blinks, the CGA colour tables). A screen that is
    // already set up keeps its mode; only the terminal's size is noted.
    if (!g_screen.initialised) {
        AdapterClass adapter = mode == ColourMode::COLOURS_8 ? ADAPTER_CGA : ADAPTER_VGA;
        video_buffer_configure(adapter, 3, rows);
    }
    note_size(rows, columns);
    g_term.presenter = std::make_unique<PresenterState>();
    presenter_reset(*g_term.presenter, mode, tty_glyph_set(env), rows, columns);
    g_term.presenter->colour_erase = tty_colour_erase(env);

    std::string setup = tty_setup_bytes();
    write_all(setup.data(), setup.size());
    clock_gettime(CLOCK_MONOTONIC, &g_term.last_flush);
    g_term.open = true;
    backend_use(TERMINAL_BACKEND);
    clock_start();
    return true;
}

void tty_set_write_function(TtyWriteFn fn) { g_term.write_fn = fn; }

PresenterState* tty_presenter() { return g_term.presenter.get(); }

bool term_is_open() { return g_term.open; }

namespace {

// The terminal's path: the controlling terminal, or standard input when that is
// a terminal but there is no controlling one.
const char* terminal_path() {
    int probe = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (probe >= 0) {
        close(probe);
        return "/dev/tty";
    }
    return isatty(STDIN_FILENO) ? ttyname(STDIN_FILENO) : nullptr;
}

}  // namespace

bool term_available() { return terminal_path() != nullptr; }

bool term_open() {
    if (g_term.open) {
        return true;
    }
    const char* path = terminal_path();
    if (path == nullptr) {
        return false;
    }
    // Two descriptions of the tty: keys are read without blocking, the screen is
    // written with blocking writes.
    int in_fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (in_fd < 0) {
        return false;
    }
    int out_fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (out_fd < 0) {
        close(in_fd);
        return false;
    }
    return tty_open_fds(in_fd, out_fd, tty_environment(out_fd));
}

void term_close() {
    if (!g_term.open) {
        return;
    }
    tty_restore_now();
    abandon_open();
    g_term.open = false;
    backend_none();
}

int term_input_fd() { return g_term.open ? g_term.in_fd : -1; }

int term_resize_fd() { return g_term.open ? g_term.resize_pipe[0] : -1; }

void term_handle_resize() {
    if (!g_term.open) {
        return;
    }
    char drain[64];
    while (read(g_term.resize_pipe[0], drain, sizeof drain) > 0) {
    }
    uint16_t rows = 0;
    uint16_t columns = 0;
    read_size(rows, columns);
    note_size(rows, columns);
    // Also after a stop and continue: the terminal may show anything now.
    presenter_resize(*g_term.presenter, rows, columns);
}

bool term_is_linux_console() { return g_term.open && g_term.linux_console; }

void term_flush() {
    if (!g_term.open) {
        return;
    }
    g_term.frame.clear();
    presenter_render(frame_source_from_video(), *g_term.presenter, g_term.frame);
    if (!g_term.frame.empty()) {
        write_all(g_term.frame.data(), g_term.frame.size());
    }
    clock_gettime(CLOCK_MONOTONIC, &g_term.last_flush);
}

void term_flush_if_due() {
    if (!g_term.open) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long elapsed = (now.tv_sec - g_term.last_flush.tv_sec) * 1'000'000'000L +
                   (now.tv_nsec - g_term.last_flush.tv_nsec);
    if (elapsed >= FLUSH_INTERVAL_NS) {
        term_flush();
    }
}

bool term_too_small() {
    if (!g_term.open || !g_term.presenter) {
        return false;
    }
    return g_term.presenter->term_columns < SCREEN_COLUMNS || g_term.presenter->term_rows < g_video.rows;
}

size_t term_read_unread(char* bytes, size_t capacity) {
    if (!g_term.open || g_term.input_closed) {
        return 0;
    }
    pollfd in{g_term.in_fd, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || in.revents == 0) {
        return 0;
    }
    return read_input(bytes, capacity);
}

void term_set_mode_bytes(const char* on, size_t on_len, const char* off, size_t off_len) {
    tty_set_mode_bytes(on, on_len, off, off_len);
}

namespace {

void pixel_size(int fd, TermFacts& facts) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        facts.pixel_width = size.ws_xpixel;
        facts.pixel_height = size.ws_ypixel;
    }
}

}  // namespace

bool term_facts(TermFacts& facts) {
    facts = TermFacts{};
    if (g_term.open) {
        facts.utf8 = g_term.utf8;
        read_size(facts.rows, facts.columns);
        pixel_size(g_term.out_fd, facts);
        return true;
    }
    const char* path = terminal_path();
    int fd = path != nullptr ? open(path, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd < 0) {
        return false;
    }
    facts.utf8 = tty_environment(fd).utf8_locale;
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        facts.rows = size.ws_row;
        facts.columns = size.ws_col;
    } else {
        facts.rows = 25;
        facts.columns = SCREEN_COLUMNS;
    }
    pixel_size(fd, facts);
    close(fd);
    return true;
}

void term_write_over(const char* bytes, size_t n) {
    if (!g_term.open) {
        return;
    }
    term_flush();
    write_all(bytes, n);
    PresenterState& shown = *g_term.presenter;
    shown.cursor_row = -1;
    shown.cursor_column = -1;
    shown.rendition_known = false;
}

void term_redraw() {
    if (g_term.open) {
        presenter_resize(*g_term.presenter, g_term.presenter->term_rows, g_term.presenter->term_columns);
    }
}
