// forms_demo: the forms toolkit on a real terminal. It starts the toolkit with
// the option letters given (/m /p /t /b), shows a screen frame and a dialog
// with a text field, a number, a list and a display-only line, and the
// buttons "OK=Enter", "Cancel=ESC" and "~Work". It runs the dialog in a loop,
// writing "end <code> item <n>" into the display-only line after each run
// (form_refresh_item, then form_run again: each run continues where the last
// stopped). OK and Cancel end it: shut-down, exit 0. "~Work" runs two and a
// half seconds of "work" behind the "** Please Wait **" window, calling
// busy_poll between its blocks, so the busy indicator shows and turns. The
// end-to-end tests drive it through a pseudo-terminal.
#include <time.h>

#include <cstdio>
#include <cstring>

#include "toolkit/forms/busy_indicator.h"
#include "toolkit/forms/forms.h"
#include "toolkit/forms/toolkit_startup.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/tty/terminal_io.h"

namespace {

constexpr int16_t CODE_OK = -1;
constexpr int16_t CODE_CANCEL = 0;
constexpr int16_t CODE_WORK = 1;

struct OptionLetter {
    const char* letter;
    uint16_t bit;
};
constexpr OptionLetter OPTION_LETTERS[] = {
    {"/m", TOOLKIT_OPT_MONO},
    {"/p", TOOLKIT_OPT_NO_MOUSE},
    {"/t", TOOLKIT_OPT_MORE_ROWS},
    {"/b", TOOLKIT_OPT_BIOS_OUTPUT},
};

uint16_t options_of(int argc, char** argv) {
    uint16_t options = 0;
    for (int i = 1; i < argc; ++i)
        for (const OptionLetter& o : OPTION_LETTERS)
            if (std::strcmp(argv[i], o.letter) == 0) options |= o.bit;
    return options;
}

void sleep_ms(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&t, nullptr);
}

// Long work in blocks of 20 ms, letting the toolkit show the busy indicator.
void work(int16_t blocks) {
    SectionDesc wait_text{.text = "\n ** Please Wait **\n"};
    int16_t wait = form_create(WIN_DIALOG, 0, nullptr, &wait_text, nullptr);
    form_show(wait);
    busy_start("Working");
    for (int16_t i = 0; i < blocks; ++i) {
        sleep_ms(20);
        busy_poll();
    }
    busy_stop();
    form_destroy(wait);
}

}  // namespace

int main(int argc, char** argv) {
    if (!term_open()) {
        std::fprintf(stderr, "forms_demo: needs a terminal\n");
        return 2;
    }
    if (toolkit_startup(options_of(argc, argv)) != 0) {
        toolkit_shutdown();
        term_close();
        std::fprintf(stderr, "forms_demo: no usable text mode\n");
        return 3;
    }

    int16_t frame = form_create(WIN_SCREEN, 0, "Romwright forms demo", nullptr, nullptr);
    form_show(frame);

    char name[16] = "BIOS.ROM";
    int16_t count = 3;
    int16_t choice = 0;
    char last[32] = "no run yet";
    ItemDesc field{.type = ITEM_TEXT, .label_row = -1, .label = "File name:", .value_row_offset = 0,
                   .value_column_offset = 11, .display_width = 15, .length = 15, .value = name,
                   .flags = 0x40, .help = "The name of the file\nto open"};
    ItemDesc number{.type = ITEM_INT, .label_row = -1, .label = "Copies:", .value_row_offset = 0,
                    .value_column_offset = 11, .length = 5, .value = &count, .help = "How many"};
    ItemDesc list{.type = ITEM_LIST, .label_row = -1, .label = "Area:", .value_row_offset = 0,
                  .value_column_offset = 11, .display_width = 14, .length = 3, .value = &choice,
                  .data = "System BIOS\nUser area\nLanguage\nBoot block", .flags = 0x80,
                  .help = "Double click an area"};
    ItemDesc result{.type = ITEM_TEXT, .label_row = -1, .label = "Last run:", .value_row_offset = 0,
                    .value_column_offset = 11, .display_width = 24, .length = 24, .value = last,
                    .flags = 0x300};
    field.next = &number;
    number.next = &list;
    list.next = &result;
    SectionDesc section{.text = "A dialog of the forms toolkit", .items = &field};
    ButtonDesc ok{.label = "OK=Enter", .code = CODE_OK, .help = "Accept", .key = KEY_ENTER};
    ButtonDesc cancel{.label = "Cancel=ESC", .code = CODE_CANCEL, .help = "Leave", .key = KEY_ESC};
    ButtonDesc busy{.label = "~Work", .code = CODE_WORK, .help = "Some work behind a wait window"};
    ok.next = &cancel;
    cancel.next = &busy;

    int16_t final_code = CODE_CANCEL;
    int16_t dialog = form_create(WIN_DIALOG, 0, "DEMO", &section, &ok);
    form_show(dialog);
    for (;;) {
        RunResult r{};
        form_run(dialog, &r);
        int item = 0;
        ItemDesc* d = &field;
        for (; d != nullptr && d != r.item; d = d->next) ++item;
        std::snprintf(last, sizeof last, "end %d item %d", r.code, d != nullptr ? item : -1);
        form_refresh_item(dialog, &result);
        final_code = r.code;
        if (r.code == CODE_OK || r.code == CODE_CANCEL) break;
        if (r.code == CODE_WORK) work(125);
    }
    form_destroy(dialog);
    form_destroy(frame);
    toolkit_shutdown();
    term_close();
    // On the user's own screen, after the terminal is given back.
    std::printf("forms_demo: last end %d\n", final_code);
    return 0;
}
