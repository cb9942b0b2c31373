// The forms fuzz case: see forms_fuzz_driver.h.
#include "support/forms_fuzz_driver.h"

#include "support/input_script.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/forms/form_codes.h"
#include "toolkit/forms/forms.h"
#include "toolkit/forms/forms_state.h"
#include "toolkit/terminal/backend/terminal_reset.h"
#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/keys.h"
#include "toolkit/terminal/input/mouse.h"
#include "toolkit/terminal/screen/screen_config.h"
#include "toolkit/terminal/display/screen_setup.h"
#include "toolkit/terminal/screen/video_buffer.h"
#include "toolkit/terminal/screen/video_state.h"
#include "toolkit/terminal/memory/memory.h"

namespace {

// Aborts instead of returning, so a fuzzer records the case as a crash and a test binary stops.
// The message on standard error names the check that failed.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "forms fuzz: %s\n", what);
        std::abort();
    }
}

// Keys worth trying: every key the run loop, the help window and the item
// handlers treat specially, plus letters and a key without meaning.
constexpr uint16_t KEYS[] = {
    KEY_TAB,  KEY_SHIFT_TAB, KEY_UP,        KEY_DOWN,      KEY_LEFT,   KEY_RIGHT, KEY_PGUP,  KEY_PGDN,
    KEY_HOME, KEY_END,       KEY_CTRL_HOME, KEY_CTRL_END,  KEY_ENTER,  KEY_SPACE, KEY_ESC,   KEY_F1,
    KEY_ALT_F6, KEY_F10,     KEY_ALT_ALONE, KEY_BACKSPACE, KEY_DEL,    KEY_INS,   0x1E61,    0x3062,
    0x2C7A,   0x0231,        0x2C00,        0x1372,
};

// The texts no form changes: made once, not for every case.
struct FixedTexts {
    // Room for 40 labels, of which the tall form reads the first 36.
    std::array<std::string, 40> labels;
    std::string long_help;
    FixedTexts() {
        for (int i = 1; i <= 30; ++i) long_help += "help line " + std::to_string(i) + "\n";
        for (int i = 0; i < 36; ++i) labels[i] = "Row " + std::to_string(i);
    }
};

// A function-local static, built on the first call and kept for the process. The c_str pointers
// handed to the item and button descriptors therefore stay valid across every case.
const FixedTexts& fixed_texts() {
    static const FixedTexts texts;
    return texts;
}

// The forms a case may run, with the values they edit. They live here for
// the whole case.
struct Forms {
    // One 16-byte buffer per text item. A descriptor's value points into it, so a Forms object
    // must outlive the form built from it.
    std::array<std::array<char, 16>, 40> text{};
    std::array<ItemDesc, 40> items{};
    std::array<SectionDesc, 3> sections{};
    std::array<ButtonDesc, 4> buttons{};
    int16_t number = 0;
    uint32_t ulong = 0;
    int16_t list_index = 0;
};

constexpr const char* LIST = "alpha\nbeta\ngamma\ndelta\nepsilon\nzeta\neta\ntheta";

// Fills f for form kind % 4 and returns the handle form_create gives. Bits of variant: 1 chains
// the Retry button (code 5), 2 adds flag 0x2000 to some items, 4 makes the message box an error
// window and 8 drops the menu's buttons. The menu also passes bit 1, and the other two forms bits
// 1 and 2, to form_create.
int16_t build(Forms& f, uint8_t kind, uint8_t variant) {
    const FixedTexts& fixed = fixed_texts();
    f.buttons[0] = ButtonDesc{.label = "OK=Enter", .code = -1, .help = "Accept", .key = KEY_ENTER};
    f.buttons[1] = ButtonDesc{.label = "Cancel=ESC", .code = 0, .help = fixed.long_help.c_str(), .key = KEY_ESC};
    f.buttons[2] = ButtonDesc{.label = "~Retry", .code = 5, .key = 0x1372};
    f.buttons[0].next = &f.buttons[1];
    if (variant & 1) f.buttons[1].next = &f.buttons[2];
    const uint32_t extra = (variant & 2) ? 0x2000 : 0;
    switch (kind % 4) {
    case 0: {   // a message box
        f.sections[0] = SectionDesc{.text = "A message\nof two lines"};
        // The message box's one button is buttons[3] with code 0, so the OK/Cancel/Retry chain
        // built above is not used here.
        ButtonDesc* b = &f.buttons[3];
        *b = ButtonDesc{.label = "Continue", .code = 0, .help = "<Enter> to continue", .key = KEY_ENTER};
        return form_create(variant & 4 ? WIN_ERROR : WIN_DIALOG, 0, "Message", &f.sections[0], b);
    }
    case 1: {   // a menu with the help window pinned
        for (int i = 0; i < 5; ++i) {
            std::snprintf(f.text[i].data(), f.text[i].size(), "Choice %d", i);
            f.items[i] = ItemDesc{.type = ITEM_TEXT, .label_row = -1, .label_column = 2, .value_row_offset = -1,
                                  .display_width = 12, .length = 12, .value = f.text[i].data(),
                                  .flags = 0x1C0 | extra, .help = i % 2 ? "\x01" "hint\nmore" : "Help"};
            if (i > 0) f.items[i - 1].next = &f.items[i];
        }
        f.sections[0] = SectionDesc{.text = "Choose", .items = &f.items[0]};
        return form_create(WIN_DIALOG, static_cast<int16_t>(2 | (variant & 1)), "MENU", &f.sections[0],
                           variant & 8 ? nullptr : &f.buttons[0]);
    }
    case 2: {   // fields of several types in two sections
        std::snprintf(f.text[0].data(), f.text[0].size(), "BIOS.ROM");
        f.items[0] = ItemDesc{.type = ITEM_TEXT, .label_row = -1, .label = "File:", .value_row_offset = 0,
                              .value_column_offset = 8, .display_width = 10, .length = 15, .value = f.text[0].data(),
                              .flags = 0x40 | extra, .help = "The file name"};
        f.items[1] = ItemDesc{.type = ITEM_INT, .label_row = -1, .label = "Count:", .value_row_offset = 0,
                              .value_column_offset = 8, .length = 6, .value = &f.number, .flags = 0x20};
        f.items[2] = ItemDesc{.type = ITEM_ULONG, .label_row = -1, .label = "Size:", .value_row_offset = 0,
                              .value_column_offset = 8, .length = 10, .value = &f.ulong, .flags = 0x300};
        f.items[3] = ItemDesc{.type = ITEM_LIST, .label_row = -1, .label = "Files:", .display_width = 12,
                              .length = 4, .value = &f.list_index, .data = LIST, .flags = 0x1C0,
                              .help = fixed.long_help.c_str()};
        f.items[0].next = &f.items[1];
        f.items[1].next = &f.items[2];
        f.sections[0] = SectionDesc{.text = "First section", .items = &f.items[0]};
        f.sections[1] = SectionDesc{.text = "Second section", .items = &f.items[3]};
        f.sections[0].next = &f.sections[1];
        return form_create(WIN_DIALOG, static_cast<int16_t>(variant & 3), "FIELDS", &f.sections[0], &f.buttons[0]);
    }
    default: {   // taller than its window, in three sections
        for (int i = 0; i < 36; ++i) {
            std::snprintf(f.text[i].data(), f.text[i].size(), "v%d", i);
            // Items with i % 7 == 3 get 0x300, else multiples of 5 get 0x40. Item 10 takes 0x300,
            // item 15 takes 0x40 and item 4 gets none; only item 20 can get the variant's extra
            // flag.
            uint32_t flags = (i % 7 == 3) ? 0x300 : (i % 5 == 0 ? 0x40 : 0);
            f.items[i] = ItemDesc{.type = ITEM_TEXT, .label_row = -1, .label = fixed.labels[i].c_str(),
                                  .value_row_offset = 0, .value_column_offset = 8, .display_width = 6,
                                  .length = 6, .value = f.text[i].data(), .flags = flags | (i == 20 ? extra : 0),
                                  .help = i % 3 == 0 ? fixed.long_help.c_str() : (i % 3 == 1 ? "short" : nullptr)};
            // Links each item to the next except items 11, 23 and 35, so the 36 items fall into
            // three chains of twelve, one per section.
            if (i % 12 != 11) f.items[i].next = &f.items[i + 1];
        }
        f.items[35].next = nullptr;
        for (int s = 0; s < 3; ++s) {
            f.sections[s] = SectionDesc{.text = s == 1 ? "Middle\nsection" : "Section", .items = &f.items[s * 12]};
            if (s > 0) f.sections[s - 1].next = &f.sections[s];
        }
        return form_create(WIN_DIALOG, static_cast<int16_t>(variant & 3), "TALL", &f.sections[0], &f.buttons[0]);
    }
    }
}

// A cursor over the fuzz bytes. next() gives 0 once they are used up, so an op that wants more
// bytes than remain reads zeros instead of reading past the end.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

// Steps of input still queued as idle steps.
int g_pending = 0;
// Counts finisher calls in this case; it is reset together with g_pending at the start of each
// case.
int g_finisher_rounds = 0;
constexpr int FINISHER_ROUNDS = 200;


// When the bytes are used up and the form still runs: the button goes up,
// then Esc and Enter in turn end every form here (bounded: a form that never
// ends is a hang).
void finisher() {
    // The 200th call aborts, so a form that 199 rounds of Esc and Enter do not end fails instead
    // of hanging.
    check(++g_finisher_rounds < FINISHER_ROUNDS, "the form does not end");
    // A left release first ends any press that the bytes left held.
    push_mouse_at(MOUSE_LEFT_UP, 0, 0);
    // Odd rounds push Esc and even rounds Enter: round 1 is Esc, round 2 is Enter.
    headless_push_key(g_finisher_rounds % 2 ? KEY_ESC : KEY_ENTER);
    // Registers itself again, so one more round runs at each later wait for input.
    headless_on_idle(finisher);
}

// Turns every remaining byte group into one idle step, then queues the finisher after them all.
// Each step is counted in g_pending when queued and uncounted when it runs. Bytes are read here,
// at queue time, so the steps only replay them.
void queue_inputs(Input& in, int rows) {
    while (!in.done()) {
        uint8_t op = in.next();
        g_pending++;
        // Ops below 0x90 pick KEYS[op % 28]: op 0x1D is 29, which gives entry 1, KEY_SHIFT_TAB.
        // Ops 0x90 to 0x9F instead build the key code from the next two bytes.
        if (op < 0xA0) {
            uint16_t key = KEYS[op % (sizeof KEYS / sizeof KEYS[0])];
            if (op >= 0x90) key = static_cast<uint16_t>(in.next() << 8 | in.next());
            headless_on_idle([key] {
                g_pending--;
                headless_push_key(key);
            });
        } else {
            // A mouse op reads a row byte and a column byte, reduced to the screen: on 25 rows,
            // bytes 30 and 85 give row 5, column 5.
            int row = in.next() % rows, column = in.next() % 80;
            // Ops 0xA0 to 0xDF make a click. Ops 0xE0 to 0xFF make a single mask bit 1 << (op %
            // 5): 0xE3 (227) gives bit 2, value 4.
            uint16_t mask = op < 0xE0 ? MOUSE_LEFT_DOWN | MOUSE_LEFT_UP
                                      : static_cast<uint16_t>(1u << (op % 5));
            headless_on_idle([mask, row, column] {
                g_pending--;
                // A click puts the press and the release into one step, so no other input comes
                // between them.
                if (mask == (MOUSE_LEFT_DOWN | MOUSE_LEFT_UP)) {
                    push_mouse_at(MOUSE_LEFT_DOWN, row, column);
                    push_mouse_at(MOUSE_LEFT_UP, row, column);
                } else {
                    push_mouse_at(mask, row, column);
                }
            });
        }
    }
    headless_on_idle(finisher);
}

// -1, 0 and 5 are the codes of the buttons that build makes. The rest is the range of END_ codes
// from END_DOUBLE_CLICK to END_LIST_EDGE.
bool end_code_possible(int16_t code) {
    return code == -1 || code == 0 || code == 5 || (code >= END_DOUBLE_CLICK && code <= END_LIST_EDGE);
}

// Runs after each form_run returns. The form must still be the top window, its current item,
// button and section must lie inside their counts (or the count is zero), and its scroll top must
// lie between 0 and content_rows.
void check_window(int16_t handle) {
    check(form_top_handle() == handle && g_forms.live_count >= 1, "window stack");
    const WindowRec* w = form_window(handle);
    check(w != nullptr, "window record");
    check(w->state == STATE_ITEM_FOCUS || w->state == STATE_BUTTON_FOCUS, "window state");
    check(w->item_count == 0 || (w->current_item >= 0 && w->current_item < w->item_count), "current item");
    check(w->button_count == 0 || (w->current_button >= 0 && w->current_button < w->button_count), "current button");
    check(w->section_count == 0 || (w->current_section >= 0 && w->current_section < w->section_count),
          "current section");
    check(w->scroll_top >= 0 && w->scroll_top <= w->content_rows, "scroll top");
}

// The screen every case starts from: letters in three colours, so that a
// cell put back in the wrong place or not put back at all shows.
const std::array<ScreenCell, VIDEO_CELLS>& start_screen() {
    // Built once in a static. Cell i holds letter 'a' + i % 26 in attribute 0x17 + i % 3, so cell
    // 27 is 'b' in 0x17, and neighbouring cells always differ in letter and attribute.
    static const std::array<ScreenCell, VIDEO_CELLS> cells = [] {
        std::array<ScreenCell, VIDEO_CELLS> c{};
        for (int i = 0; i < VIDEO_CELLS; ++i)
            c[i] = make_cell(static_cast<uint8_t>('a' + i % 26), static_cast<uint8_t>(0x17 + i % 3));
        return c;
    }();
    return cells;
}

}  // namespace

// Byte 0 picks the set-up, bytes 1 and 2 the form, and the rest becomes input.
void forms_fuzz_one(const uint8_t* data, size_t size) {
    Input in{data, size};
    const uint8_t setup = in.next();
    // setup % 3 picks 25, 43 or 50 rows. For setup 0x10 (16), 16 % 3 = 1 gives 43 rows; its bit
    // 0x10 adds 0x08 to output and the rows above 25 add 0x04, so output is 0x0C.
    const int rows = setup % 3 == 0 ? 25 : (setup % 3 == 1 ? 43 : 50);
    // /b for the BIOS output path; /t with more than 25 rows.
    const uint16_t output = static_cast<uint16_t>(((setup & 0x10) ? 0x08 : 0) | (rows > 25 ? 0x04 : 0));
    const bool frame_below = (setup & 0x20) != 0;

    // Every layer and the driver's globals are reset before the screen starts, so nothing from an
    // earlier case carries over.
    terminal_reset();
    forms_reset();
    g_pending = 0;
    g_finisher_rounds = 0;
    check(screen_init_headless(rows, output) == 0, "screen set-up");
    check(toolkit_startup(output) == 0 && screen_config().rows == rows, "start-up");
    // Paints the pattern over the first video_cell_count() cells, so a cell a form fails to
    // restore stands out from its neighbours.
    std::copy_n(start_screen().begin(), video_cell_count(), g_video.cells);

    int16_t frame = 0;
    if (frame_below) {
        // The optional full-screen frame is created and shown first. It must therefore get the
        // first handle, and the form under test opens above it.
        frame = form_create(WIN_SCREEN, 0, "Frame", nullptr, nullptr);
        check(frame == FORM_FIRST_HANDLE && form_show(frame) == 0, "screen frame");
    }
    {
        // f lives in this block, so its buffers outlive form_destroy below and are gone before the
        // end checks.
        Forms f;
        const uint8_t kind = in.next(), variant = in.next();
        // Static, so each case does not put a screen-sized array on the stack. The snapshot is
        // taken after the frame is shown and before the form exists, so it is what form_destroy
        // must put back.
        static std::array<ScreenCell, VIDEO_CELLS> before;
        std::copy_n(video_state().cells, video_cell_count(), before.begin());
        int16_t h = build(f, kind, variant);
        check(h >= FORM_FIRST_HANDLE, "form_create");
        check(form_show(h) == 0, "form_show");
        queue_inputs(in, rows);
        RunResult r{};
        // form_run returns each time the form ends. While queued steps remain, the same form is
        // run again so every input reaches it.
        do {
            check(form_run(h, &r) == 0, "form_run");
            check(end_code_possible(r.code), "end code");
            check_window(h);
            // Only end codes in END_LIST_UP_ARROW..END_LIST_EDGE may come back with the help
            // window still shown.
            if (r.code < END_LIST_UP_ARROW || r.code > END_LIST_EDGE) check(g_forms.help.shown == 0, "help closed");
        } while (g_pending > 0);
        check(form_destroy(h) == 0, "form_destroy");
        const ScreenCell* after = video_state().cells;
        // The run's own marks lie outside the window: the "F1=Help" place on
        // row 0 and the bottom row. Everything else is as it was.
        const int first = SCREEN_COLUMNS, end = (rows - 1) * SCREEN_COLUMNS;
        // The cell-by-cell walk runs only after a mismatch. It reports the first differing cell
        // with its row, column, form kind and set-up, then aborts.
        if (!std::equal(after + first, after + end, before.begin() + first))
            for (int row = 1; row < rows - 1; ++row)
                for (int c = 0; c < 80; ++c)
                    if (after[row * 80 + c] != before[row * 80 + c]) {
                        std::fprintf(stderr, "forms fuzz: cell %d,%d is %04X, was %04X (form %d, set-up %02X)\n",
                                     row, c, after[row * 80 + c], before[row * 80 + c], kind % 4, setup);
                        check(false, "screen restored");
                    }
    }
    // The frame is destroyed after the form. The checks then need no live window, no saved help
    // cells and no allocated block before shutdown and the back end reset.
    if (frame_below) check(form_destroy(frame) == 0, "frame destroyed");
    check(g_forms.live_count == 0 && g_forms.help.saved_cells == nullptr, "nothing left live");
    check(mem_live_blocks() == 0, "no block left");
    toolkit_shutdown();
    headless_reset();
}
