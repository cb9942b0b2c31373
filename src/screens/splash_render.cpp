// The splash picture drawn through libchafa.
#include "screens/splash_render.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>

namespace {

// A font cell of unknown size counts as twice as high as wide, 8 x 16 pixels.
constexpr int DEFAULT_CELL_WIDTH = 8;
constexpr int DEFAULT_CELL_HEIGHT = 16;

bool env_value(const std::vector<std::string>& env, const char* name, std::string& value) {
    const size_t length = std::strlen(name);
    for (const std::string& entry : env) {
        if (entry.size() > length && entry.compare(0, length, name) == 0 && entry[length] == '=') {
            value = entry.substr(length + 1);
            return true;
        }
    }
    return false;
}

// chafa's description of the terminal the environment names.
ChafaTermInfo* detect_terminal(const std::vector<std::string>& env) {
    std::vector<gchar*> envp;
    envp.reserve(env.size() + 1);
    for (const std::string& entry : env) {
        envp.push_back(const_cast<gchar*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    return chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
}

// Direct colour only where the terminal says it has it ($COLORTERM), as the
// presenter decides too; chafa's table gives it to every xterm-like terminal.
ChafaCanvasMode colour_mode(ChafaTermInfo* info, const std::vector<std::string>& env) {
    std::string colorterm;
    env_value(env, "COLORTERM", colorterm);
    const bool truecolour = colorterm == "truecolor" || colorterm == "24bit";
    if (truecolour && chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
        return CHAFA_CANVAS_MODE_TRUECOLOR;
    }
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
        return CHAFA_CANVAS_MODE_INDEXED_256;
    }
    return CHAFA_CANVAS_MODE_INDEXED_16;
}

std::string cursor_to(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

SplashGraphics splash_graphics(const std::vector<std::string>& env) {
    ChafaTermInfo* info = detect_terminal(env);
    SplashGraphics graphics = SplashGraphics::SYMBOLS;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
        graphics = SplashGraphics::KITTY;
    } else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
        graphics = SplashGraphics::SIXEL;
    }
    chafa_term_info_unref(info);
    return graphics;
}

std::string splash_place(const std::string& rendered, int top, int left) {
    std::string placed = cursor_to(top, left);
    int row = top;
    for (char c : rendered) {
        if (c == '\n') {
            placed += cursor_to(++row, left);
        } else {
            placed += c;
        }
    }
    return placed;
}

std::string splash_render(const PcxImage& image, const SplashTerminal& term,
                          SplashGraphics graphics) {
    if (term.columns < 2 || term.rows < 2 || image.width == 0 || image.height == 0 ||
        image.rgba.size() != size_t(image.width) * image.height * 4) {
        return {};
    }
    const int cell_width = term.cell_width > 0 ? term.cell_width : DEFAULT_CELL_WIDTH;
    const int cell_height = term.cell_height > 0 ? term.cell_height : DEFAULT_CELL_HEIGHT;

    // The largest size in cells with the picture's shape; the last row stays
    // free so that nothing drawn makes the screen scroll.
    gint width = term.columns;
    gint height = term.rows - 1;
    chafa_calc_canvas_geometry(static_cast<gint>(image.width), static_cast<gint>(image.height),
                               &width, &height,
                               static_cast<gfloat>(cell_width) / static_cast<gfloat>(cell_height),
                               TRUE, FALSE);
    width = std::clamp<gint>(width, 1, term.columns);
    height = std::clamp<gint>(height, 1, term.rows - 1);

    // Drawn in this thread: the picture is drawn once, and in a child process
    // (splash_plan_apart) the worker threads of the parent's pool do not exist,
    // while glib still counts on them.
    chafa_set_n_threads(1);
    ChafaTermInfo* info = detect_terminal(term.env);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, width, height);
    chafa_canvas_config_set_cell_geometry(config, cell_width, cell_height);
    chafa_canvas_config_set_canvas_mode(config, colour_mode(info, term.env));
    switch (graphics) {
    case SplashGraphics::KITTY:
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY);
        break;
    case SplashGraphics::SIXEL:
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
        break;
    case SplashGraphics::SYMBOLS: {
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
        ChafaSymbolMap* symbols = chafa_symbol_map_new();
        chafa_symbol_map_add_by_tags(
            symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
        chafa_canvas_config_set_symbol_map(config, symbols);
        chafa_symbol_map_unref(symbols);
        break;
    }
    }

    std::string rendered;
    if (ChafaCanvas* canvas = chafa_canvas_new(config)) {
        chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, image.rgba.data(),
                                     static_cast<gint>(image.width),
                                     static_cast<gint>(image.height),
                                     static_cast<gint>(image.width * 4));
        if (GString* text = chafa_canvas_print(canvas, info)) {
            rendered.assign(text->str, text->len);
            g_string_free(text, TRUE);
        }
        chafa_canvas_unref(canvas);
    }
    chafa_canvas_config_unref(config);
    chafa_term_info_unref(info);
    if (rendered.empty()) {
        return {};
    }
    const int top = 1 + (term.rows - 1 - height) / 2;
    const int left = 1 + (term.columns - width) / 2;
    return splash_place(rendered, top, left);
}
