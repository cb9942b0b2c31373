// Scripted headless input (see input_script.h).
#include "support/input_script.h"

#include "toolkit/terminal/backend/headless.h"
#include "toolkit/terminal/input/mouse.h"

void push_keys(std::initializer_list<uint16_t> codes) {
    for (uint16_t k : codes) headless_push_key(k);
}

void push_text(const char* text) {
    for (; *text != '\0'; ++text) headless_push_key(static_cast<uint8_t>(*text));
}

// Scales the cell to mouse units, passing the column as x before the row as y.
void push_mouse_at(uint16_t mask, int row, int column) {
    headless_push_mouse(mask, static_cast<int16_t>(column * MOUSE_UNITS_PER_CELL),
                        static_cast<int16_t>(row * MOUSE_UNITS_PER_CELL));
}

// queued_ rises when a step is queued and consumed_ when it runs, so steps_left() is their
// difference. The lambda holds this, so the script must outlive the run.
void InputScript::step(std::function<void()> input) {
    queued_++;
    headless_on_idle([this, input = std::move(input)] {
        consumed_++;
        input();
    });
}

void InputScript::key(uint16_t code) {
    step([code] { headless_push_key(code); });
}
void InputScript::press(int row, int column) {
    step([=] { push_mouse_at(MOUSE_LEFT_DOWN, row, column); });
}
void InputScript::release(int row, int column) {
    step([=] { push_mouse_at(MOUSE_LEFT_UP, row, column); });
}
void InputScript::move(int row, int column) {
    step([=] { push_mouse_at(MOUSE_MOVED, row, column); });
}
// Press and release share one step, so they reach the program within the same wait.
void InputScript::click(int row, int column) {
    step([=] {
        push_mouse_at(MOUSE_LEFT_DOWN, row, column);
        push_mouse_at(MOUSE_LEFT_UP, row, column);
    });
}

// Counts only the tones at 50 Hz among those the back end recorded.
int headless_beeps() {
    int n = 0;
    for (const HeadlessTone& t : headless_tones()) n += t.frequency == 50 ? 1 : 0;
    return n;
}
