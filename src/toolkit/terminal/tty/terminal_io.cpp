// The terminal behind the video buffer: opens /dev/tty, keeps the presenter's
// state, sends frames, follows resizes, and closes it all again. Until term_open
// succeeds (and in tests) the back end is headless and every call here is a no-op
// apart from the answers it gives.
#include "toolkit/terminal/tty/terminal_io.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/tty/tty.h"
#include "toolkit/terminal/screen/video_buffer.h"

namespace {

// At most this often from the tick (about 60 frames a second).
constexpr long FLUSH_INTERVAL_NS = 16'000'000;

struct TerminalState {
    TermBackend backend = TermBackend::HEADLESS;
    int in_fd = -1;
    int out_fd = -1;
    int resize_pipe[2] = {-1, -1};
    bool linux_console = false;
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

}  // namespace

bool tty_open_fds(int in_fd, int out_fd, const TtyEnvironment& env) {
    if (g_term.backend == TermBackend::TERMINAL) {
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
    tty_arm(out_fd, g_term.resize_pipe[1]);

    uint16_t rows = 0;
    uint16_t columns = 0;
    read_size(rows, columns);
    ColourMode mode = tty_colour_mode(env);
    g_term.linux_console = tty_is_linux_console(env);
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

    std::string setup = tty_setup_bytes();
    write_all(setup.data(), setup.size());
    clock_gettime(CLOCK_MONOTONIC, &g_term.last_flush);
    g_term.backend = TermBackend::TERMINAL;
    return true;
}

void tty_set_write_function(TtyWriteFn fn) { g_term.write_fn = fn; }

PresenterState* tty_presenter() { return g_term.presenter.get(); }

TermBackend term_backend() { return g_term.backend; }

bool term_open() {
    if (g_term.backend == TermBackend::TERMINAL) {
        return true;
    }
    // Two descriptions of the tty: keys are read without blocking, the screen is
    // written with blocking writes.
    int in_fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (in_fd < 0) {
        return false;
    }
    int out_fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (out_fd < 0) {
        close(in_fd);
        return false;
    }
    return tty_open_fds(in_fd, out_fd, tty_environment(out_fd));
}

void term_close() {
    if (g_term.backend != TermBackend::TERMINAL) {
        return;
    }
    tty_restore_now();
    abandon_open();
    g_term.backend = TermBackend::HEADLESS;
}

int term_input_fd() { return g_term.backend == TermBackend::TERMINAL ? g_term.in_fd : -1; }

int term_resize_fd() {
    return g_term.backend == TermBackend::TERMINAL ? g_term.resize_pipe[0] : -1;
}

void term_handle_resize() {
    if (g_term.backend != TermBackend::TERMINAL) {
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

void term_write_raw(const char* bytes, size_t n) {
    if (g_term.backend == TermBackend::TERMINAL) {
        write_all(bytes, n);
    }
}

bool term_is_linux_console() {
    if (g_term.backend == TermBackend::TERMINAL) {
        return g_term.linux_console;
    }
    return false;
}

void term_flush() {
    if (g_term.backend != TermBackend::TERMINAL) {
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
    if (g_term.backend != TermBackend::TERMINAL) {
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
    if (g_term.backend != TermBackend::TERMINAL || !g_term.presenter) {
        return false;
    }
    return g_term.presenter->term_columns < SCREEN_COLUMNS || g_term.presenter->term_rows < g_video.rows;
}

void term_set_mode_bytes(const char* on, size_t on_len, const char* off, size_t off_len) {
    tty_set_mode_bytes(on, on_len, off, off_len);
}
