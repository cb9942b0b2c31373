// The splash: the decision between the picture and the text title screen, the
// picture drawn through the terminal layer until a key comes, and the text
// title screen. The terminal layer is taken over for the picture and kept for
// the screens that follow; it gives the terminal back on an ending signal
// while either screen waits.
#include "screens/splash_screen.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "screens/ui_frame.h"
#include "screens/pcx_image.h"
#include "screens/splash_lookup.h"
#include "toolkit/terminal/input/keyboard.h"
#include "toolkit/terminal/tty/terminal_io.h"
#include "toolkit/terminal/tty/tty.h"

extern char** environ;

namespace {

constexpr const char* CLEAR_SCREEN = "\x1b[2J";
constexpr const char* KITTY_DELETE_IMAGES = "\x1b_Ga=d\x1b\\";

struct TextLine {
    int row;
    int column;
    const char* text;
};

// The text title screen, positions counted from 1.
constexpr TextLine TEXT_TITLE[] = {
    {8, 27, "Romwright"},
    {10, 34, "Release 3.0"},
    {24, 31, "<Enter> to continue"},
};

std::string cursor_to(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// For the pipe from the planning child.
void write_all(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t n = bytes.size();
    while (n > 0) {
        ssize_t written = write(fd, p, n);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        p += written;
        n -= static_cast<size_t>(written);
    }
}

// A plan as bytes for the pipe from the child: way, graphics, then the
// picture path, show and hide, each after its length.
void append_field(std::string& out, const std::string& field) {
    uint32_t length = static_cast<uint32_t>(field.size());
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out += field;
}

std::string encode_plan(const SplashPlan& plan) {
    std::string out;
    out += static_cast<char>(plan.way);
    out += static_cast<char>(plan.graphics);
    append_field(out, plan.picture);
    append_field(out, plan.show);
    append_field(out, plan.hide);
    return out;
}

bool take_field(const std::string& in, size_t& at, std::string& field) {
    uint32_t length = 0;
    if (in.size() - at < sizeof length) {
        return false;
    }
    std::memcpy(&length, in.data() + at, sizeof length);
    at += sizeof length;
    if (in.size() - at < length) {
        return false;
    }
    field.assign(in, at, length);
    at += length;
    return true;
}

bool decode_plan(const std::string& in, SplashPlan& plan) {
    if (in.size() < 2 || static_cast<uint8_t>(in[0]) > uint8_t(SplashWay::TEXT_NO_GRAPHICS) ||
        static_cast<uint8_t>(in[1]) > uint8_t(SplashGraphics::SYMBOLS)) {
        return false;
    }
    plan.way = static_cast<SplashWay>(in[0]);
    plan.graphics = static_cast<SplashGraphics>(in[1]);
    size_t at = 2;
    return take_field(in, at, plan.picture) && take_field(in, at, plan.show) &&
           take_field(in, at, plan.hide) && at == in.size();
}

// The facts splash_plan needs about the terminal, asked through the terminal
// layer without taking the terminal over.
SplashTerminal terminal_facts() {
    SplashTerminal term;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        term.env.emplace_back(*entry);
    }
    TermFacts facts{};
    term.tty = term_facts(facts);
    if (!term.tty) {
        return term;
    }
    term.utf8 = facts.utf8;
    term.columns = facts.columns;
    term.rows = facts.rows;
    term.cell_width = static_cast<uint16_t>(facts.pixel_width / facts.columns);
    term.cell_height = static_cast<uint16_t>(facts.pixel_height / facts.rows);
    return term;
}

bool env_term_usable(const std::vector<std::string>& env) {
    for (const std::string& entry : env) {
        if (entry.rfind("TERM=", 0) == 0) {
            return entry.size() > 5 && entry != "TERM=dumb";
        }
    }
    return false;
}

// The picture through the terminal layer until a key comes. The terminal is
// taken over here and stays so for the screens that follow. False when it
// cannot be (nothing has been written then).
bool show_picture(const SplashPlan& plan) {
    if (!term_open()) {
        return false;
    }
    term_write_over(plan.show.data(), plan.show.size());
    // One key, as the parser completes it: a lone Esc after its usual wait,
    // anything else at once; terminal replies are no keys.
    kbd_read();
    term_write_over(plan.hide.data(), plan.hide.size());
    term_redraw();
    return true;
}

}  // namespace

SplashPlan splash_plan_apart(uint16_t options, const SplashTerminal& term,
                             const std::string& current,
                             const std::vector<std::string>& data_folders) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        return splash_plan(options, term, current, data_folders);
    }
    pid_t child = fork();
    if (child < 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return splash_plan(options, term, current, data_folders);
    }
    if (child == 0) {
        close(pipe_fds[0]);
        write_all(pipe_fds[1], encode_plan(splash_plan(options, term, current, data_folders)));
        _exit(0);
    }
    close(pipe_fds[1]);
    std::string bytes;
    char buffer[8192];
    for (;;) {
        ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(pipe_fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    SplashPlan plan;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !decode_plan(bytes, plan)) {
        plan = SplashPlan{};
        plan.way = SplashWay::TEXT_NO_GRAPHICS;
    }
    return plan;
}

SplashPlan splash_plan(uint16_t options, const SplashTerminal& term, const std::string& current,
                       const std::vector<std::string>& data_folders) {
    SplashPlan plan;
    if ((options & DISPLAY_MONO) != 0) {
        plan.way = SplashWay::TEXT_MONOCHROME;
        return plan;
    }
    if (!term.tty) {
        plan.way = SplashWay::TEXT_NO_TERMINAL;
        return plan;
    }
    plan.graphics = splash_graphics(term.env);
    if (!env_term_usable(term.env) || (plan.graphics == SplashGraphics::SYMBOLS && !term.utf8)) {
        plan.way = SplashWay::TEXT_NO_GRAPHICS;
        return plan;
    }
    plan.picture = splash_find_picture(current, data_folders);
    if (plan.picture.empty()) {
        plan.way = SplashWay::TEXT_NO_PICTURE;
        return plan;
    }
    std::vector<uint8_t> bytes;
    PcxImage image;
    if (!splash_read_file(plan.picture, bytes) ||
        pcx_decode(bytes.data(), bytes.size(), image) != PcxStatus::OK) {
        plan.way = SplashWay::TEXT_BAD_PICTURE;
        return plan;
    }
    std::string rendered = splash_render(image, term, plan.graphics);
    if (rendered.empty()) {
        plan.way = SplashWay::TEXT_NO_GRAPHICS;
        return plan;
    }
    plan.way = SplashWay::PICTURE;
    plan.show = std::move(rendered);
    plan.hide = plan.graphics == SplashGraphics::KITTY ? KITTY_DELETE_IMAGES : "";
    plan.hide += CLEAR_SCREEN;
    return plan;
}

void splash_screen(uint16_t options) {
    if ((options & DISPLAY_MONO) != 0) {
        text_splash();
        return;
    }
    SplashPlan plan = splash_plan_apart(options, terminal_facts(), ".", splash_data_folders());
    const bool shown = plan.way == SplashWay::PICTURE && show_picture(plan);
    // The picture's bytes are no longer needed: the heap they took goes back to
    // the system instead of staying with the program to its end.
    plan = SplashPlan{};
    malloc_trim(0);
    if (!shown) {
        text_splash();
    }
}

std::string text_splash_screen() {
    std::string bytes = "\x1b[?1049h\x1b[?25l\x1b[2J";
    for (const TextLine& line : TEXT_TITLE) {
        bytes += cursor_to(line.row, line.column);
        bytes += line.text;
    }
    bytes += cursor_to(1, 1);
    return bytes;
}

std::string text_splash_restore() { return "\x1b[?25h\x1b[?1049l"; }

void text_splash_on(std::FILE* out, std::FILE* in) {
    std::fputs(text_splash_screen().c_str(), out);
    std::fflush(out);
    std::fgetc(in);
    std::fputs(text_splash_restore().c_str(), out);
    std::fflush(out);
}

void text_splash() {
    // The terminal's echo is off while the title waits: what is typed (and the
    // line feed of Enter) would otherwise be written over the title.
    termios before{};
    const bool terminal = isatty(STDOUT_FILENO) != 0 && tcgetattr(STDOUT_FILENO, &before) == 0;
    if (terminal) {
        tty_arm(STDOUT_FILENO, -1);
        tty_enter_quiet(STDOUT_FILENO);
    }
    text_splash_on(stdout, stdin);
    if (terminal) {
        tcsetattr(STDOUT_FILENO, TCSADRAIN, &before);
        tty_disarm();
    }
}
