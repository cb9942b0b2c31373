// forms_demo: the forms toolkit on a real terminal. It starts the toolkit with
// the option letters given (/m /p /t /b; /c makes the time a live clock),
// shows a screen frame and a dialog with an item of every type (text, digits
// only, key names, the five number types, date, time, radio and check rows, a
// list, a check list, a text box, a radio list) and a display-only line, and
// the buttons "OK=Enter", "Cancel=ESC" and "~Work". It runs the dialog in a loop,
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

bool has_option(int argc, char** argv, const char* letter) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], letter) == 0) return true;
    return false;
}

// Places an item at (row, column) of the section, its value `offset` columns
// right of its label.
ItemDesc placed(int16_t type, int16_t row, int16_t column, const char* label, int16_t offset) {
    return ItemDesc{.type = type, .label_row = row, .label_column = column, .label = label,
                    .value_row_offset = 0, .value_column_offset = offset};
}

constexpr int16_t LEFT = 0;      // first column of items
constexpr int16_t RIGHT = 36;    // second column of items
constexpr int16_t OFFSET = 11;   // label to value, left column
constexpr int16_t ROFFSET = 10;  // label to value, right column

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
    ItemDesc field = placed(ITEM_TEXT, 1, LEFT, "File name:", OFFSET);
    field.display_width = 15;
    field.length = 15;
    field.value = name;
    field.flags = 0x40;
    field.help = "The name of the file\nto open";
    char code[7] = "42";
    ItemDesc digits = placed(ITEM_CHARSET, 1, RIGHT, "Code:", ROFFSET);
    digits.length = 6;
    digits.value = code;
    digits.data = "0123456789";
    ItemDesc number = placed(ITEM_INT, 2, LEFT, "Copies:", OFFSET);
    number.length = 5;
    number.value = &count;
    number.help = "How many";
    char key_names[5] = "";
    ItemDesc keys = placed(ITEM_KEYNAME, 2, RIGHT, "Keys:", ROFFSET);
    keys.length = 4;
    keys.value = key_names;
    keys.data = "\x01";   // Esc cannot be a key name
    uint16_t blocks = 64;
    ItemDesc unsigned16 = placed(ITEM_UINT, 3, LEFT, "Blocks:", OFFSET);
    unsigned16.length = 5;
    unsigned16.value = &blocks;
    uint32_t size = 65536;
    ItemDesc unsigned32 = placed(ITEM_ULONG, 3, RIGHT, "Size:", ROFFSET);
    unsigned32.length = 10;
    unsigned32.value = &size;
    uint16_t port = 0x80;
    ItemDesc hex16 = placed(ITEM_HEX, 4, LEFT, "Port:", OFFSET);
    hex16.length = 4;
    hex16.value = &port;
    uint32_t address = 0xF0000;
    ItemDesc hex32 = placed(ITEM_HEXLONG, 4, RIGHT, "Address:", ROFFSET);
    hex32.length = 8;
    hex32.value = &address;
    DateValue date{12, 12, 2026};
    ItemDesc day = placed(ITEM_DATE, 5, LEFT, "Date:", OFFSET);
    day.value = &date;
    day.data = "D.M.Y";
    TimeValue time_of_day{21, 30, 0};
    ItemDesc clock = placed(ITEM_TIME, 5, RIGHT, "Time:", ROFFSET);
    clock.value = &time_of_day;
    if (has_option(argc, argv, "/c")) clock.flags = 0x400;
    int16_t mode_choice = 0;
    ItemDesc mode = placed(ITEM_RADIOROW, 6, LEFT, "Mode:", OFFSET);
    mode.value = &mode_choice;
    mode.data = "Fast\nSafe";
    uint8_t flag_marks[2] = {0, 0};
    ItemDesc flags = placed(ITEM_CHECKROW, 6, RIGHT, "Flags:", ROFFSET);
    flags.value = flag_marks;
    flags.data = "Left\nRight";
    ItemDesc list = placed(ITEM_LIST, 7, LEFT, "Area:", OFFSET);
    list.display_width = 14;
    list.length = 3;
    list.value = &choice;
    list.data = "System BIOS\nUser area\nLanguage\nBoot block";
    list.flags = 0x80;
    list.help = "Double click an area";
    uint8_t part_marks[4] = {0, 0, 0, 0};
    ItemDesc parts = placed(ITEM_CHECKLIST, 7, RIGHT, "Parts:", ROFFSET);
    parts.display_width = 10;
    parts.length = 3;
    parts.value = part_marks;
    parts.data = "Header\nData\nChecksum\nTrailer";
    char note_text[] = "A text box shows its text only";
    static const char note_size[] = {2, 20, 0};
    ItemDesc note = placed(ITEM_TEXTBOX, 12, LEFT, "Note:", OFFSET);
    note.value = note_text;
    note.data = note_size;
    int16_t level_choice = 1;
    ItemDesc level = placed(ITEM_RADIOLIST, 12, RIGHT, "Level:", ROFFSET);
    level.display_width = 8;
    level.length = 2;
    level.value = &level_choice;
    level.data = "Low\nHigh\nTop";
    ItemDesc result = placed(ITEM_TEXT, 0, RIGHT, "Last run:", ROFFSET);
    result.display_width = 24;
    result.length = 24;
    result.value = last;
    result.flags = 0x300;
    ItemDesc* chain[] = {&field, &digits, &number, &keys, &unsigned16, &unsigned32, &hex16, &hex32, &day,
                         &clock, &mode, &flags, &list, &parts, &note, &level, &result};
    for (size_t i = 0; i + 1 < sizeof chain / sizeof chain[0]; ++i) chain[i]->next = chain[i + 1];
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
