#pragma once
// The title screen the interactive run shows before its user interface starts:
// the picture "zuzez30.pcx" drawn with the terminal's graphics, or the text
// title screen when the picture cannot be shown or a monochrome display was
// asked for. The picture is drawn through the terminal layer, which stays set
// up for the toolkit; the text title runs before the terminal is taken over.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screens/splash_render.h"

// Why the splash shows what it shows.
enum class SplashWay : uint8_t {
    PICTURE,
    TEXT_MONOCHROME,    // bit 0 of the display options (/m)
    TEXT_NO_TERMINAL,   // no terminal to draw on
    TEXT_NO_PICTURE,    // no "zuzez30.pcx" in the current or a data folder
    TEXT_BAD_PICTURE,   // the file cannot be read or is not a picture the decoder takes
    TEXT_NO_GRAPHICS,   // no usable terminal graphics (no or a dumb $TERM, block symbols
                        // without a UTF-8 locale, a tiny screen) or chafa drew nothing
};

// What splash_screen will do, worked out without touching the terminal.
struct SplashPlan {
    SplashWay way = SplashWay::TEXT_NO_TERMINAL;
    SplashGraphics graphics = SplashGraphics::SYMBOLS;
    std::string picture;   // the path of the picture file, once found
    std::string show;      // PICTURE: bytes that draw the picture on the cleared screen
    std::string hide;      // PICTURE: bytes that take it away again before the restore
};

// The decision of splash_screen: the monochrome bit first (no file is read),
// then the terminal, the picture (current folder, then data_folders) and the
// graphics.
SplashPlan splash_plan(uint16_t options, const SplashTerminal& term, const std::string& current,
                       const std::vector<std::string>& data_folders);

// splash_plan worked out in a child process, which hands the plan back through
// a pipe: chafa's tables and caches and the decoded picture live and die there
// instead of staying with the program for the rest of its run. Worked out in
// this process when no child can be made; the text title screen
// (TEXT_NO_GRAPHICS) when the child gives no plan back.
SplashPlan splash_plan_apart(uint16_t options, const SplashTerminal& term,
                             const std::string& current,
                             const std::vector<std::string>& data_folders);

// Shows the splash. With the picture: the terminal layer takes the terminal
// over (and keeps it for the screens that follow), the picture is drawn until
// one key comes as the key parser completes it (terminal replies are no keys),
// then it is taken away and the next frame redraws the whole screen. Otherwise
// text_splash, which leaves the terminal as it found it.
void splash_screen(uint16_t options);

// The bytes of the text title screen: alternate screen, cursor hidden, screen
// cleared, "Romwright" at row 8 column 27, "Release 3.0" at row 10 column 34,
// "<Enter> to continue" at row 24 column 31, cursor at row 1 column 1.
std::string text_splash_screen();
// The bytes that give the terminal back after it: cursor shown, main screen.
std::string text_splash_restore();

// The text title screen on the given streams: writes text_splash_screen to out,
// reads one character from in (a terminal in its normal mode hands it over when
// Enter is pressed; end of input ends the wait too), writes text_splash_restore.
void text_splash_on(std::FILE* out, std::FILE* in);

// text_splash_on with standard output and input; while it waits on a terminal,
// the terminal's echo is off (nothing typed shows on the title) and an ending
// signal still gives the terminal back, echo included.
void text_splash();
